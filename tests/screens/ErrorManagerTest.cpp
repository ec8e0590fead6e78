// The error queue through real scenes: popups of the first scene and of the current one, opened
// one at a time, each with its translated texts, its icon and the failure sound once.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/ConsoleSelection.h"
#include "app/IErrorSink.h"
#include "audio/AudioManager.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "platform/devices/NoMicrophone.h"
#include "platform/engine/Microphone.h"
#include "platform/animation/Animator.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiObjects.h"
#include "screens/ErrorManager.h"
#include "screens/ErrorPopup.h"
#include "tests/support/TestRuntime.h"

namespace {

using Haldor::Error::ErrorBaseClass;
using Haldor::Error::ErrorManager;
using Haldor::Error::ErrorPopup;
using Haldor::Error::ErrorType;
using Localization::LocalizationManager;

// An error popup as a scene holds one: a holder with the state machine that shows the window
// while "isOpen" is set, the window with its title, body and icon, and the OK button that
// carries the popup shell.
ErrorPopup* MakePopup(Engine::Transform* p_parent, ErrorType p_type, const std::string& p_name,
                      const std::string& p_stem) {
  Engine::RectTransform* holder = Engine::CreateUiObject(p_name, nullptr);
  holder->transform()->SetParent(p_parent);
  Engine::RectTransform* window = Engine::CreateUiObject("Window", holder);
  auto* machine = Engine::Assets::Create<Engine::AnimatorController>(p_name + " machine");
  machine->AddParameter("isOpen", Engine::AnimatorControllerParameterType::Bool);
  for (const bool open : {false, true}) {
    Engine::PropertyChange shown;
    shown.property.target = window->gameObject();
    shown.property.kind = Engine::AnimatedPropertyKind::Active;
    shown.value.x = open ? 1.0f : 0.0f;
    shown.duration = 0;
    machine->AddState(open ? "Open" : "Closed").motion.push_back(shown);
  }
  machine->AddTransition("Closed", "Open", {{Engine::AnimatorConditionMode::If, "isOpen"}});
  machine->AddTransition("Open", "Closed", {{Engine::AnimatorConditionMode::IfNot, "isOpen"}});

  auto* error = holder->gameObject()->AddComponent<ErrorPopup>();
  error->Type = p_type;
  error->Title.mTerm = "ERROR_" + p_stem + "_TITLE";
  error->Content.mTerm = "ERROR_" + p_stem + "_CONTENT";
  error->ContentSteam.mTerm = "ERROR_" + p_stem + "_CONTENT_STEAM";
  auto* texture = Engine::Assets::Create<Engine::Texture>(p_name + " icon", 8, 8);
  error->Icon = Engine::Assets::Create<Engine::Sprite>(p_name + " sprite", texture);

  Engine::RectTransform* ok = Engine::CreateUiObject("OkButton", window);
  ok->gameObject()->AddComponent<Engine::Image>();
  ok->gameObject()->AddComponent<Engine::Button>();
  auto* popup = ok->gameObject()->AddComponent<Haldor::UI::Popup>();
  popup->OpenAnimator = holder->gameObject()->AddComponent<Engine::Animator>();
  popup->OpenAnimator->runtimeAnimatorController(machine);
  popup->Title.Text_Target = Engine::CreateUiObject("Title", window)->gameObject()->AddComponent<Engine::Text>();
  popup->Content.Text_Target = Engine::CreateUiObject("Body", window)->gameObject()->AddComponent<Engine::Text>();
  popup->Icon.Image = Engine::CreateUiObject("Icon", window)->gameObject()->AddComponent<Engine::Image>();
  error->Popup = popup;
  return error;
}

class ErrorQueue : public ::testing::Test {
 protected:
  ErrorQueue() {
    LocalizationManager::Reset();
    LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    LocalizationManager::CurrentLanguage("ENGLISH");
    ConsoleSelection::SelectedConsole(Console::None);
    auto silent = std::make_unique<Devices::SilentAudioOutput>();
    output = silent.get();
    Engine::AudioOutput::Install(std::move(silent));

    Engine::SceneManager::RegisterScene("FirstScene", [this](Engine::Scene&) {
      Engine::GameObject* root = Engine::GameObject::Create("ErrorManager");
      root->AddComponent<ErrorManager>();
      globalWifi = MakePopup(root->transform(), ErrorType::WifiOff, "WifiOffPopup", "WIFI_OFF");
      globalMicrophone =
          MakePopup(root->transform(), ErrorType::NoMicrophoneAuthorization, "MicrophonePopup", "NO_MICROPHONE");
      // Inactive popups are found too.
      MakePopup(root->transform(), ErrorType::BadSignal, "BadSignalPopup", "BAD_SIGNAL")->gameObject()->SetActive(false);
      auto* model = Engine::GameObject::Create("Source template")->AddComponent<Engine::AudioSource>();
      auto* sounds = Engine::GameObject::Create("Sounds")->AddComponent<AudioManager>();
      sounds->SourceFiles = Devices::LoadAudioClips(Devices::SoundsFolder());
      sounds->AudioSourceTemplate = model;
      Engine::Object::DontDestroyOnLoad(sounds);
      Engine::Object::DontDestroyOnLoad(model);
    });
    Engine::SceneManager::RegisterScene("LocalScene", [this](Engine::Scene&) {
      Engine::GameObject* root = Engine::GameObject::Create("Screen");
      localWifi = MakePopup(root->transform(), ErrorType::WifiOff, "LocalWifiOffPopup", "WIFI_OFF");
    });
    Engine::SceneManager::RegisterScene("PlainScene", [](Engine::Scene&) { Engine::GameObject::Create("Screen"); });
    rt.runtime->Start();
    rt.Frame();
  }
  ~ErrorQueue() override {
    Engine::AudioOutput::Install(nullptr);
    ConsoleSelection::SelectedConsole(Console::None);
    LocalizationManager::Reset();
  }

  void Load(const std::string& p_scene) {
    Engine::SceneManager::LoadScene(p_scene);
    rt.Frame();
  }
  static bool Shown(const ErrorPopup* p_popup) {
    return p_popup->Popup->Title.Text_Target->transform()->parent()->gameObject()->activeInHierarchy();
  }
  static void PressOk(const ErrorPopup* p_popup) { p_popup->Popup->OnClick()->Invoke(); }

  Testing::TestRuntime rt;
  Devices::SilentAudioOutput* output = nullptr;
  Engine::Ref<ErrorPopup> globalWifi;
  Engine::Ref<ErrorPopup> globalMicrophone;
  Engine::Ref<ErrorPopup> localWifi;
};

TEST_F(ErrorQueue, TheManagerFindsTheFirstScenesPopupsAndServesAsTheErrorSink) {
  ErrorManager* manager = ErrorManager::Instance();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(Haldor::Error::ErrorSink::Current(), manager);
  ASSERT_TRUE(manager->GlobalErrorInstance.has_value());
  EXPECT_EQ(manager->GlobalErrorInstance->size(), 3u);
  EXPECT_EQ(manager->GlobalErrorInstance->count(ErrorType::BadSignal), 1u);
  EXPECT_EQ(manager->GlobalErrorInstance->at(ErrorType::NoMicrophoneAuthorization), globalMicrophone.Get());
  EXPECT_FALSE(Shown(globalWifi.Get()));
  EXPECT_EQ(globalWifi->ToString(), "ErrorBaseClass[WifiOffPopup] Type:WifiOff IsOpen:False");
}

TEST_F(ErrorQueue, ARaisedErrorShowsItsTextsAndIconAndSoundsOnce) {
  Haldor::Error::ErrorSink::Raise(ErrorType::WifiOff);
  rt.Frame();
  EXPECT_TRUE(globalWifi->IsOpen());
  EXPECT_TRUE(Shown(globalWifi.Get()));
  EXPECT_EQ(globalWifi->Popup->Title.Text(), "No Wi-Fi connection");
  EXPECT_EQ(globalWifi->Popup->Content.Text(),
            LocalizationManager::GetTranslation("ERROR_WIFI_OFF_CONTENT"));
  EXPECT_EQ(globalWifi->Popup->Icon.Sprite(), globalWifi->Icon.Get());
  EXPECT_EQ(output->Started(), 1);

  // Raised again while queued: no second entry, no second sound.
  EXPECT_EQ(ErrorManager::Instance()->ThrowError(ErrorType::WifiOff), globalWifi.Get());
  rt.Frame();
  EXPECT_EQ(ErrorManager::Instance()->QueueError.size(), 1u);
  EXPECT_EQ(output->Started(), 1);
}

TEST_F(ErrorQueue, ErrorsWaitInTheQueueAndOkOpensTheNext) {
  ErrorManager* manager = ErrorManager::Instance();
  manager->ThrowError(ErrorType::WifiOff);
  EXPECT_EQ(manager->ThrowError(ErrorType::NoMicrophoneAuthorization), globalWifi.Get()) << "the shown one stays";
  EXPECT_EQ(manager->ThrowError(ErrorType::NoGame), nullptr) << "no popup of that type: ignored";
  rt.Frame();
  EXPECT_TRUE(Shown(globalWifi.Get()));
  EXPECT_FALSE(globalMicrophone->IsOpen());
  EXPECT_EQ(manager->QueueError.size(), 2u);

  int closed = 0;
  globalWifi->OnCloseEvent += [&](ErrorBaseClass* p_error) {
    EXPECT_EQ(p_error, globalWifi.Get());
    ++closed;
  };
  PressOk(globalWifi.Get());
  rt.Frame();
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(Shown(globalWifi.Get()));
  EXPECT_EQ(manager->CurrentError(), globalMicrophone.Get());
  EXPECT_TRUE(globalMicrophone->IsOpen());
  EXPECT_EQ(globalMicrophone->Popup->Title.Text(), "Microphone access needed");
  EXPECT_EQ(output->Started(), 2) << "one sound per popup shown";

  PressOk(globalMicrophone.Get());
  PressOk(globalMicrophone.Get());  // a closed popup ignores a second press
  rt.Frame();
  EXPECT_EQ(manager->CurrentError(), nullptr);
  EXPECT_FALSE(globalMicrophone->IsOpen());
  EXPECT_EQ(output->Started(), 2);
}

TEST_F(ErrorQueue, TheCurrentScenesPopupWinsOverTheFirstScenes) {
  Load("LocalScene");
  ErrorManager* manager = ErrorManager::Instance();
  ASSERT_NE(manager, nullptr) << "the manager is kept across loads";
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
  EXPECT_EQ(manager->QueueError.size(), 1u);
}

TEST_F(ErrorQueue, WithSteamPickedTheBodyTellsTheSteamWay) {
  ConsoleSelection::SelectedConsole(Console::Steam);
  LocalizationManager::CurrentLanguage("GERMAN");
  ErrorManager::Instance()->ThrowError(ErrorType::WifiOff);
  EXPECT_EQ(globalWifi->Popup->Title.Text(), "Keine WLAN-Verbindung");
  EXPECT_EQ(globalWifi->Popup->Content.Text(), LocalizationManager::GetTranslation("ERROR_WIFI_OFF_CONTENT_STEAM"));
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
  EXPECT_EQ(capture->StartRecording(), nullptr);
  rt.Frame();
  EXPECT_EQ(ErrorManager::Instance()->CurrentError(), globalMicrophone.Get());
  EXPECT_TRUE(Shown(globalMicrophone.Get()));
  EXPECT_EQ(output->Started(), 1);
  Engine::Object::DestroyImmediate(capture->gameObject());
  Engine::Microphone::Install(nullptr);
  MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
}

TEST_F(ErrorQueue, WithoutAManagerARaisedErrorIsLoggedOnly) {
  Engine::LogCapture log;
  Engine::Object::DestroyImmediate(ErrorManager::Instance()->gameObject());
  EXPECT_EQ(ErrorManager::Instance(), nullptr);
  EXPECT_EQ(Haldor::Error::ErrorSink::Current(), nullptr);
  Haldor::Error::ErrorSink::Raise(ErrorType::BadSignal);
  EXPECT_TRUE(log.Contains("Error BadSignal raised with no error manager to show it")) << log.Dump();
}

}  // namespace
