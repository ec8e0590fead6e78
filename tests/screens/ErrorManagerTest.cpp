// The error queue through real scenes: popups of the first scene and of the current one, opened
// one at a time, each with its translated texts, its icon and the failure sound once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ConsoleSelection.h"
#include "app/IErrorSink.h"
#include "app/ScenesController.h"
#include "audio/AudioManager.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "platform/devices/NoMicrophone.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "scenes/ErrorPopups.h"
#include "scenes/UiBuilders.h"
#include "screens/ErrorManager.h"
#include "screens/ErrorPopup.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/screens/ScreenFixture.h"
#include "tests/support/TestRuntime.h"

namespace {

using Haldor::Error::ErrorBaseClass;
using Haldor::Error::ErrorManager;
using Haldor::Error::ErrorPopup;
using Haldor::Error::ErrorType;
using Localization::LocalizationManager;

// Three scenes over one runtime: FirstScene builds the manager and its popups, LocalScene has a
// Wi-Fi popup of its own, and PlainScene has none. The tests raise errors, pass time by frames,
// and read the queue, the windows and the number of sounds started.
class ErrorQueue : public ::testing::Test {
 protected:
  ErrorQueue() {
    // Language, sheets and selected console are static state shared by the whole process, so each
    // test starts by setting them, before the first scene builds its texts.
    LocalizationManager::Reset();
    LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    LocalizationManager::CurrentLanguage("ENGLISH");
    ConsoleSelection::SelectedConsole(Console::None);
    auto silent = std::make_unique<Devices::SilentAudioOutput>();
    // The raw pointer is taken before ownership moves to the engine; the tests read the count of
    // started sounds through it.
    output = silent.get();
    Engine::AudioOutput::Install(std::move(silent));
    // A microphone that refuses: the microphone popup asks for the permission.
    Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(true));

    Engine::SceneManager::RegisterScene("FirstScene", [this](Engine::Scene&) {
      Scenes::Ui::Screen("Splash");
      ErrorManager* manager = Scenes::BuildErrorPopups();
      // The argument true includes inactive objects. The result is held in a vector of its own, so
      // destroying a popup inside the loop does not disturb the walk.
      const auto popups = manager->gameObject()->GetComponentsInChildren<ErrorPopup>(true);
      for (ErrorPopup* popup : popups) {
        if (popup->Type == ErrorType::WifiOff) globalWifi = popup;
        if (popup->Type == ErrorType::NoMicrophoneAuthorization) globalMicrophone = popup;
        // Inactive popups are found too; without its popup the no-game error has nothing to show.
        if (popup->Type == ErrorType::BadSignal) popup->gameObject()->SetActive(false);
        if (popup->Type == ErrorType::NoGame) Engine::Object::DestroyImmediate(popup->gameObject());
      }
      auto* model = Engine::GameObject::Create("Source template")->AddComponent<Engine::AudioSource>();
      auto* sounds = Engine::GameObject::Create("Sounds")->AddComponent<AudioManager>();
      sounds->SourceFiles = Devices::LoadAudioClips(Devices::SoundsFolder());
      sounds->AudioSourceTemplate = model;
      // Only the first scene creates the sounds, so they must outlive it; the template is kept as
      // well because the audio manager points to it.
      Engine::Object::DontDestroyOnLoad(sounds);
      Engine::Object::DontDestroyOnLoad(model);
    });
    Engine::SceneManager::RegisterScene("LocalScene", [this](Engine::Scene&) {
      localWifi = Scenes::BuildErrorPopup(Scenes::Ui::Screen("Local").root, ErrorType::WifiOff);
    });
    Engine::SceneManager::RegisterScene("PlainScene", [](Engine::Scene&) { Engine::GameObject::Create("Screen"); });
    // The scenes are registered first, since it is the builder of FirstScene that fills globalWifi
    // and globalMicrophone; the frame after it lets the new objects start.
    rt.runtime->Start();
    rt.Frame();
  }
  ~ErrorQueue() override {
    // Undoes the process-wide devices and settings, so that the next test does not inherit them.
    Engine::AudioOutput::Install(nullptr);
    Engine::Microphone::Install(nullptr);
    ConsoleSelection::SelectedConsole(Console::None);
    LocalizationManager::Reset();
  }

  // Loads and then runs one frame, so that a test finds the new scene in place when this returns.
  void Load(const std::string& p_scene) {
    Engine::SceneManager::LoadScene(p_scene);
    rt.Frame();
  }
  static bool Shown(const ErrorPopup* p_popup) {
    // Looks at the window and not at IsOpen, because the window stays visible during the closing
    // fade, after Close has been called.
    return p_popup->transform()->Find("Window")->gameObject()->activeInHierarchy();
  }
  // A press and release on the OK button, laid out as drawn.
  void PressOk(const ErrorPopup* p_popup) {
    // Rendering lays the screen out; the corners read below would otherwise not match what is
    // drawn for this size and language.
    render.Render(1080, 1920, LocalizationManager::CurrentLanguage());
    const auto corners = p_popup->Popup->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 lie opposite each other, so their average is the middle: (100, 200) and
    // (300, 260) give (200, 230).
    const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    events.PointerDown(centre);
    events.PointerUp(centre);
  }

  Testing::TestRuntime rt;
  Testing::ScreenRender render;
  Engine::EventSystem events;
  Devices::SilentAudioOutput* output = nullptr;
  // These references read as null once their object is destroyed, which lets a test check that a
  // popup went away with its scene.
  Engine::Ref<ErrorPopup> globalWifi;
  Engine::Ref<ErrorPopup> globalMicrophone;
  Engine::Ref<ErrorPopup> localWifi;
};

TEST_F(ErrorQueue, TheManagerFindsTheFirstScenesPopupsAndServesAsTheErrorSink) {
  ErrorManager* manager = ErrorManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Haldor::Error::ErrorSink::Current(), manager);
  ASSERT_TRUE(manager->GlobalErrorInstance.has_value());
  // Five types are built and the NoGame popup is destroyed, which leaves four. BadSignal counts
  // among them although its object was made inactive.
  EXPECT_EQ(manager->GlobalErrorInstance->size(), 4u);
  EXPECT_EQ(manager->GlobalErrorInstance->count(ErrorType::BadSignal), 1u);
  EXPECT_EQ(manager->GlobalErrorInstance->at(ErrorType::NoMicrophoneAuthorization), globalMicrophone.Get());
  EXPECT_FALSE(Shown(globalWifi.Get()));
  EXPECT_EQ(globalWifi->ToString(), "ErrorBaseClass[ErrorPopup_WifiOff] Type:WifiOff IsOpen:False");
}

TEST_F(ErrorQueue, ARaisedErrorShowsItsTextsAndIconAndSoundsOnce) {
  // Raised through the sink and not on the manager, so this also covers the path that code without
  // access to the manager takes.
  Haldor::Error::ErrorSink::Raise(ErrorType::WifiOff);
  rt.Frame();
  EXPECT_TRUE(globalWifi->IsOpen());
  EXPECT_TRUE(Shown(globalWifi.Get()));
  EXPECT_EQ(globalWifi->Popup->Title.Text(), "No Wi-Fi connection");
  EXPECT_EQ(globalWifi->Popup->Content.Text(), LocalizationManager::GetTranslation("ERROR_WIFI_OFF_CONTENT"));
  EXPECT_EQ(globalWifi->Popup->Icon.Sprite(), globalWifi->Icon.Get());
  EXPECT_EQ(output->Started(), 1);

  // Raised again while queued: no second entry, no second sound.
  EXPECT_EQ(ErrorManager::Instance()->ThrowError(ErrorType::WifiOff), globalWifi.Get());
  rt.Frame();
  EXPECT_EQ(ErrorManager::Instance()->QueueError.size(), 1u);
  EXPECT_EQ(output->Started(), 1);
}

// On the manual clock: the window fades in when opened and out when closed, then hides.
TEST_F(ErrorQueue, TheWindowFadesInAndOut) {
  // The fade is read from the alpha of the group on the window, from 0 when hidden to 1 when fully
  // open.
  auto* group = globalWifi->transform()->Find("Window")->gameObject()->GetComponent<Engine::CanvasGroup>();
  ASSERT_NE(group, nullptr);
  ErrorManager::Instance()->ThrowError(ErrorType::WifiOff);
  // Short enough to land inside the fade. The three frames further down bring the total to 0.05 +
  // 3 x 0.1 = 0.35 seconds, by which time it must have ended.
  rt.Frame(0.05);
  EXPECT_TRUE(Shown(globalWifi.Get()));
  EXPECT_GT(group->alpha(), 0.0f);
  EXPECT_LT(group->alpha(), 1.0f);
  rt.Frames(3, 0.1);
  EXPECT_EQ(group->alpha(), 1.0f);
  auto* frame =
      globalWifi->transform()->Find("Window")->Find("Frame")->gameObject()->GetComponent<Engine::RectTransform>();
  EXPECT_EQ(frame->localScale().x, 1.0f) << "grown to its size";
  globalWifi->Close();
  // The same two steps as for opening: part of the way at 0.05 seconds the window is still there,
  // and at 0.35 it must be hidden.
  rt.Frame(0.05);
  EXPECT_TRUE(Shown(globalWifi.Get())) << "still fading out";
  EXPECT_LT(group->alpha(), 1.0f);
  rt.Frames(3, 0.1);
  EXPECT_FALSE(Shown(globalWifi.Get()));
}

TEST_F(ErrorQueue, ErrorsWaitInTheQueueAndOkOpensTheNext) {
  ErrorManager* manager = ErrorManager::Instance();
  manager->ThrowError(ErrorType::WifiOff);
  // ThrowError returns the popup at the head of the queue, not the one just raised, so a caller
  // gets the Wi-Fi popup here while the microphone error waits behind it.
  EXPECT_EQ(manager->ThrowError(ErrorType::NoMicrophoneAuthorization), globalWifi.Get()) << "the shown one stays";
  EXPECT_EQ(manager->ThrowError(ErrorType::NoGame), nullptr) << "no popup of that type: ignored";
  EXPECT_EQ(manager->ThrowError(static_cast<ErrorType>(42)), nullptr) << "nor of an unknown type";
  rt.Frame();
  EXPECT_TRUE(Shown(globalWifi.Get()));
  EXPECT_FALSE(globalMicrophone->IsOpen());
  // Four errors were raised but only two have a popup; the other two must leave no entry, or the
  // queue would later stop at something it cannot show.
  EXPECT_EQ(manager->QueueError.size(), 2u);

  int closed = 0;
  // The event hands over the popup that closed, and the counter shows that one press closes it
  // exactly once.
  globalWifi->OnCloseEvent += [&](ErrorBaseClass* p_error) {
    EXPECT_EQ(p_error, globalWifi.Get());
    ++closed;
  };
  PressOk(globalWifi.Get());
  // Two frames of 0.2 seconds make 0.4, enough for the first window to hide and the next popup to
  // open.
  rt.Frames(2, 0.2);  // past the closing fade
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shown(globalWifi.Get()));
  EXPECT_EQ(manager->CurrentError(), globalMicrophone.Get());
  EXPECT_TRUE(globalMicrophone->IsOpen());
  EXPECT_EQ(globalMicrophone->Popup->Title.Text(), "Microphone access needed");
  // The second sound belongs to the opening of the microphone popup; while it merely waited in the
  // queue, it made none.
  EXPECT_EQ(output->Started(), 2) << "one sound per popup shown";

  PressOk(globalMicrophone.Get());
  PressOk(globalMicrophone.Get());  // a closed popup ignores a second press while it fades out
  rt.Frames(2, 0.2);
  EXPECT_EQ(manager->CurrentError(), nullptr);
  EXPECT_FALSE(globalMicrophone->IsOpen());
  EXPECT_EQ(output->Started(), 2);
}

TEST_F(ErrorQueue, TheCurrentScenesPopupWinsOverTheFirstScenes) {
  Load("LocalScene");
  ErrorManager* manager = ErrorManager::Instance();
  ASSERT_NE(manager, nullptr) << "the manager is kept across loads";
  // Both scenes' popups can show this type at this point, since the first scene's are kept; the
  // local one must be preferred.
  EXPECT_EQ(manager->ThrowError(ErrorType::WifiOff), localWifi.Get());
  rt.Frame();
  EXPECT_TRUE(Shown(localWifi.Get()));
  EXPECT_FALSE(Shown(globalWifi.Get()));

  // A type the current scene lacks comes from the first scene's popups, which were kept.
  Load("PlainScene");
  EXPECT_EQ(localWifi.Get(), nullptr) << "destroyed with its scene";
  EXPECT_EQ(manager->ThrowError(ErrorType::NoMicrophoneAuthorization), globalMicrophone.Get())
      << "the destroyed shown popup leaves the queue and the next error opens at once";
  rt.Frame();
  EXPECT_TRUE(Shown(globalMicrophone.Get()));
  // One entry means that the destroyed popup was removed; had it stayed, the count would be 2 and
  // the microphone popup would wait behind it for good.
  EXPECT_EQ(manager->QueueError.size(), 1u);
}

TEST_F(ErrorQueue, ASceneWithTwoPopupsOfATypeUsesTheLaterAndSaysSo) {
  // Opened before the scene loads, so that the warning is caught whether it is logged during the
  // load or when the error is raised.
  Engine::LogCapture log;
  Engine::SceneManager::RegisterScene("TwoPopups", [](Engine::Scene&) {
    Engine::RectTransform* root = Scenes::Ui::Screen("Twice").root;
    // The names tell the two popups apart, both in the result below and in the text of the
    // warning.
    Scenes::BuildErrorPopup(root, ErrorType::BadSignal)->gameObject()->name("First");
    Scenes::BuildErrorPopup(root, ErrorType::BadSignal)->gameObject()->name("Second");
  });
  Load("TwoPopups");
  ErrorBaseClass* shown = ErrorManager::Instance()->ThrowError(ErrorType::BadSignal);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->name(), "Second");
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "First and Second both show BadSignal in TwoPopups"), 1) << log.Dump();
}

TEST_F(ErrorQueue, WithSteamPickedTheBodyTellsTheSteamWay) {
  // Chosen before the error is raised, as the body text depends on the selected console. No frame
  // runs before the texts are read, so ThrowError itself must have filled them in.
  ConsoleSelection::SelectedConsole(Console::Steam);
  LocalizationManager::CurrentLanguage("GERMAN");
  ErrorManager::Instance()->ThrowError(ErrorType::WifiOff);
  EXPECT_EQ(globalWifi->Popup->Title.Text(), "Keine WLAN-Verbindung");
  EXPECT_EQ(globalWifi->Popup->Content.Text(), LocalizationManager::GetTranslation("ERROR_WIFI_OFF_CONTENT_STEAM"));
  // The comparison above would also hold if both sides gave the same wrong text; finding the word
  // proves that the Steam body is shown.
  EXPECT_NE(globalWifi->Popup->Content.Text().find("Steam"), std::string::npos);

  LocalizationManager::CurrentLanguage("JAPANESE");
  EXPECT_EQ(globalWifi->Popup->Title.Text(), "Wi-Fiに接続されていません") << "an open popup follows the language";
  EXPECT_EQ(globalWifi->Popup->Content.Text(), LocalizationManager::GetTranslation("ERROR_WIFI_OFF_CONTENT_STEAM"));
}

// The capture raises through the error seam; the manager shows the microphone popup.
TEST_F(ErrorQueue, AMicrophoneThatCannotRecordOpensTheMicrophonePopup) {
  Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(true));
  auto* capture = Engine::GameObject::Create("Microphone")->AddComponent<MicrophoneSmartphoneManager>();
  rt.Frame();
  // A refused recording gives no clip, and the same call is what raises the error; the next frame
  // lets the manager open the popup.
  EXPECT_EQ(capture->StartRecording(), nullptr);
  rt.Frame();
  EXPECT_EQ(ErrorManager::Instance()->CurrentError(), globalMicrophone.Get());
  EXPECT_TRUE(Shown(globalMicrophone.Get()));
  EXPECT_EQ(output->Started(), 1);
  // The component goes before the microphone is taken away. The audio buffer is static and
  // outlives it, so it is disposed by hand to keep it out of later tests.
  Engine::Object::DestroyImmediate(capture->gameObject());
  Engine::Microphone::Install(nullptr);
  MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
}

TEST_F(ErrorQueue, WithoutAManagerARaisedErrorIsLoggedOnly) {
  Engine::LogCapture log;
  // Counted while the manager is still alive, so that the last check can expect exactly one
  // listener fewer: 3 before would mean 2 after.
  const std::size_t listeners = Engine::SceneManager::activeSceneChanged().Count();
  Engine::Object::DestroyImmediate(ErrorManager::Instance()->gameObject());
  EXPECT_EQ(ErrorManager::Instance(), nullptr);
  EXPECT_EQ(Haldor::Error::ErrorSink::Current(), nullptr);
  Haldor::Error::ErrorSink::Raise(ErrorType::BadSignal);
  EXPECT_TRUE(log.Contains("Error BadSignal raised with no error manager to show it")) << log.Dump();
  Load("LocalScene");  // the destroyed manager no longer hears scene changes
  EXPECT_EQ(Engine::SceneManager::activeSceneChanged().Count(), listeners - 1);
}

}  // namespace

namespace {

// Every error popup as a person sees it, over a dimmed screen, in a long and a CJK language and
// on a smaller phone; kept as pictures and checked on the draw list.
class ErrorPopupPictures : public ::testing::Test {
 protected:
  ErrorPopupPictures() {
    LocalizationManager::Reset();
    LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    ConsoleSelection::SelectedConsole(Console::None);
    // The bar, title and button give the popup something to cover, so that the pictures and checks
    // include what lies behind it.
    Engine::SceneManager::RegisterScene("FirstScene", [](Engine::Scene&) {
      Scenes::Ui::ScreenParts screen = Scenes::Ui::Screen("Screen");
      Scenes::Ui::TopBar(screen);
      Scenes::Ui::Title(screen.content, "CONSOLE_SELECTION_TITLE");
      Scenes::Ui::PrimaryButton(screen.content, "Behind", "CONNECTING");
      Scenes::BuildErrorPopups();
    });
    rt.runtime->Start();
    rt.Frame();
  }
  ~ErrorPopupPictures() override {
    ConsoleSelection::SelectedConsole(Console::None);
    LocalizationManager::Reset();
  }

  Testing::TestRuntime rt;
  Testing::ScreenRender render;
};

TEST_F(ErrorPopupPictures, EveryErrorTypeHasAPopupThatFitsInEveryShot) {
  struct Shot {
    int width;
    int height;
    const char* language;
  };
  // Each of the five error types is drawn in these four shots, which makes 20 pictures; the
  // smaller size has the same 9:16 shape.
  const Shot shots[] = {
      {1080, 1920, "ENGLISH"}, {1080, 1920, "GERMAN"}, {1080, 1920, "JAPANESE"}, {720, 1280, "ENGLISH"}};
  // A phone whose microphone refuses (the permission popup; a phone with none has its own words).
  Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(true));
  ErrorManager* manager = ErrorManager::Instance();
  for (const ErrorType type : {ErrorType::WifiOff, ErrorType::NoRessource, ErrorType::NoGame, ErrorType::BadSignal,
                               ErrorType::NoMicrophoneAuthorization}) {
    const std::string name = Haldor::Error::ToString(type);
    SCOPED_TRACE(name);
    ErrorBaseClass* shown = manager->ThrowError(type);
    ASSERT_NE(shown, nullptr);
    // Fails if the previous popup was not closed, because ThrowError would then return that one
    // with its own type. The Close at the end of each round is therefore needed.
    ASSERT_EQ(shown->Type, type);
    rt.Frames(3, 0.1);  // past the opening animation
    for (const Shot& shot : shots) {
      // Set here as well as passed to Render, because GetTranslation below answers in the current
      // language. The popup stays open throughout and has to follow each change.
      LocalizationManager::CurrentLanguage(shot.language);
      const std::string file = "error-" + name + "-" + shot.language + "-" + std::to_string(shot.width) + "x" +
                               std::to_string(shot.height) + ".png";
      SCOPED_TRACE(file);
      const Engine::DrawList& list = render.Render(shot.width, shot.height, shot.language, file);
      EXPECT_THAT(Testing::CheckScreen(list), ::testing::IsEmpty());
      auto* popup = dynamic_cast<ErrorPopup*>(shown);
      ASSERT_NE(popup, nullptr);
      // Compared through the term the popup itself carries, so one check serves every type and
      // language.
      EXPECT_EQ(popup->Popup->Title.Text(), LocalizationManager::GetTranslation(popup->Title.mTerm));
      EXPECT_FALSE(popup->Popup->Content.Text().empty());
    }
    shown->Close();
    rt.Frames(3, 0.1);
  }
  Engine::Microphone::Install(nullptr);

  // The Steam body is the longest: it fits too.
  ConsoleSelection::SelectedConsole(Console::Steam);
  for (const char* language : {"ENGLISH", "GERMAN", "POLISH"}) {
    LocalizationManager::CurrentLanguage(language);
    ErrorBaseClass* shown = manager->ThrowError(ErrorType::WifiOff);
    rt.Frames(3, 0.1);
    const std::string file = std::string("error-WifiOff-Steam-") + language + "-1080x1920.png";
    SCOPED_TRACE(file);
    EXPECT_THAT(Testing::CheckScreen(render.Render(1080, 1920, language, file)), ::testing::IsEmpty());
    shown->Close();
    rt.Frames(3, 0.1);
  }
}

// Fault pinned: a machine with no capture device at all (SDL lists none for a bare monitor
// source) was told to grant the microphone permission, which it cannot fix.
TEST_F(ErrorPopupPictures, TheMicrophonePopupTellsANoDeviceFromARefusal) {
  // What the microphone does, and the term whose translation the title must then show.
  struct Case {
    bool refuse;
    const char* title;
  };
  for (const Case& given : {Case{true, "ERROR_NO_MICROPHONE_TITLE"}, Case{false, "ERROR_NO_MICROPHONE_DEVICE_TITLE"}}) {
    SCOPED_TRACE(given.title);
    // The device changes between rounds while the popup object stays the same, so the title cannot
    // be fixed when the scene is built: refusing gives the permission title, not refusing the
    // no-device one.
    Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(given.refuse));
    ErrorBaseClass* shown = ErrorManager::Instance()->ThrowError(ErrorType::NoMicrophoneAuthorization);
    ASSERT_NE(shown, nullptr);
    rt.Frames(3, 0.1);
    auto* popup = dynamic_cast<ErrorPopup*>(shown);
    ASSERT_NE(popup, nullptr);
    for (const char* language : {"ENGLISH", "GERMAN", "JAPANESE"}) {
      LocalizationManager::CurrentLanguage(language);
      EXPECT_EQ(popup->Popup->Title.Text(), LocalizationManager::GetTranslation(given.title)) << language;
      EXPECT_THAT(Testing::CheckScreen(render.Render(1080, 1920, language)), ::testing::IsEmpty()) << language;
    }
    // Closed and faded out before the next round, so that the second error opens afresh with the
    // other device instead of finding the popup already queued.
    shown->Close();
    rt.Frames(3, 0.1);
  }
  Engine::Microphone::Install(nullptr);
}

}  // namespace

namespace {

// The whole app on loopback: paired by PIN, the game turns the microphone on, the phone's
// microphone cannot record, and the first scene's popup says so over the in-game screen.
TEST(AppErrors, AMicrophoneThatCannotRecordIsExplainedOverTheInGameScreen) {
  Testing::ScreenFixture app(Testing::StartedBefore(ConsoleSim::Platform::PS4));
  // In place before pairing, so that the recording the game asks for later is refused.
  Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(true));
  app.SkipSplash();
  // Each click waits for its scene, since the buttons exist only there; the asserts stop the test
  // at the first step that fails.
  ASSERT_TRUE(app.WaitForScene(ScenesController::ConsoleSelectionScene));
  ASSERT_TRUE(app.Click("PS4Button"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::GameSelectionScene));
  ASSERT_TRUE(app.Click("NewerButton"));
  ASSERT_TRUE(app.WaitForScene(ScenesController::PinScene)) << app.ActiveScene();
  const std::string pin = app.Pin();
  ASSERT_EQ(pin.size(), 4u);
  // Types the PIN key by key: 4071 would click Key4, Key0, Key7 and Key1.
  for (const char digit : pin) ASSERT_TRUE(app.Click(std::string("Key") + digit));
  ASSERT_TRUE(app.WaitForScene(ScenesController::InGameScene));

  // The path begins with the popup's object name, which contains the error type, so finding the
  // button already shows that the right popup opened.
  constexpr const char* kOk = "ErrorPopup_NoMicrophoneAuthorization/Window/Frame/Card/OkButton";
  ASSERT_TRUE(app.Until([&] { return app.Find(kOk) != nullptr; }, 10)) << "the game turned the microphone on";
  ErrorBaseClass* shown = ErrorManager::Instance()->CurrentError();
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->Type, ErrorType::NoMicrophoneAuthorization);
  // Gives the opening fade time to finish, so that the picture and the check see the popup at full
  // strength.
  app.Seconds(0.3);
  EXPECT_THAT(Testing::CheckScreen(app.Render("error-microphone-over-ingame.png")), ::testing::IsEmpty());

  ASSERT_TRUE(app.Click(kOk));
  app.Seconds(0.3);
  // The button can no longer be found once the closing fade has hidden the window.
  EXPECT_EQ(app.Find(kOk), nullptr);
  EXPECT_EQ(app.ActiveScene(), ScenesController::InGameScene) << "closing the popup leaves the screen as it was";
}

}  // namespace
