// Link health as the user meets it in the app: the splash scene's network checker sees the phone
// leave the local network and the first scene's Wi-Fi popup opens, over whatever screen is shown
// by then, with the failure sound once.
#include <gtest/gtest.h>

#include <memory>

#include "app/ScenesController.h"
#include "audio/AudioManager.h"
#include "link/NetworkChecker.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "screens/ErrorManager.h"
#include "screens/ErrorPopup.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::NetworkReachability;
using Haldor::Error::ErrorManager;
using Haldor::Error::ErrorType;

class AppLinkHealth : public ::testing::Test {
 protected:
  AppLinkHealth() {
    Localization::LocalizationManager::Reset();
    Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
    auto silent = std::make_unique<Devices::SilentAudioOutput>();
    output = silent.get();
    Engine::AudioOutput::Install(std::move(silent));
  }
  ~AppLinkHealth() override {
    Engine::AudioOutput::Install(nullptr);
    Localization::LocalizationManager::Reset();
  }

  void StartApp() {
    Scenes::RegisterAppScenes();
    rt.runtime->Start();
    // Sounds, as the splash's audio manager plays them (built here until the splash has one).
    if (!AudioManager::Instance()) {
      auto* model = Engine::GameObject::Create("Source template")->AddComponent<Engine::AudioSource>();
      auto* sounds = Engine::GameObject::Create("Sounds")->AddComponent<AudioManager>();
      sounds->SourceFiles = Devices::LoadAudioClips(Devices::SoundsFolder());
      sounds->AudioSourceTemplate = model;
      Engine::Object::DontDestroyOnLoad(sounds);
      Engine::Object::DontDestroyOnLoad(model);
    }
    rt.Frame();
  }
  Haldor::Error::ErrorBaseClass* Current() const { return ErrorManager::Instance()->CurrentError(); }
  bool WifiPopupShown() const {
    auto* current = Current();
    return current && current->Type == ErrorType::WifiOff && current->IsOpen() &&
           current->transform()->Find("Window")->gameObject()->activeInHierarchy();
  }
  void PressOk() {
    auto* popup = dynamic_cast<Haldor::Error::ErrorPopup*>(Current());
    ASSERT_NE(popup, nullptr);
    render.Render(1080, 1920, "ENGLISH");
    const auto corners = popup->Popup->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    const Engine::Vector2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
    events.PointerDown(centre);
    events.PointerUp(centre);
    rt.Frames(3, 0.1);
  }

  Testing::TestRuntime rt;
  Testing::ScreenRender render;
  Engine::EventSystem events;
  Devices::SilentAudioOutput* output = nullptr;
};

TEST_F(AppLinkHealth, LeavingTheWifiOpensTheFirstScenesPopupOverTheCurrentScreen) {
  rt.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  StartApp();
  ASSERT_NE(NetworkChecker::Instance(), nullptr) << "the splash builds the checker";
  ASSERT_NE(ErrorManager::Instance(), nullptr) << "the splash builds the error manager";
  rt.Frames(3);
  EXPECT_EQ(Current(), nullptr);

  Engine::SceneManager::LoadScene(ScenesController::ConsoleSelectionScene);
  rt.Frames(3);
  ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), ScenesController::ConsoleSelectionScene);
  rt.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  rt.Frames(3);
  EXPECT_TRUE(WifiPopupShown());
  EXPECT_EQ(output->Started(), 1);

  // Dropping to no network at all while it is shown: the same popup, no second sound.
  rt.reachability = NetworkReachability::NotReachable;
  rt.Frames(3);
  EXPECT_TRUE(WifiPopupShown());
  EXPECT_EQ(ErrorManager::Instance()->QueueError.size(), 1u);
  EXPECT_EQ(output->Started(), 1);

  PressOk();
  EXPECT_EQ(Current(), nullptr);
  // Back on the local network: nothing to say.
  rt.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  rt.Frames(3);
  EXPECT_EQ(Current(), nullptr);
  EXPECT_EQ(output->Started(), 1);
}

TEST_F(AppLinkHealth, StartingOffTheWifiShowsThePopupOnce) {
  rt.reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  StartApp();
  rt.Frames(3);
  EXPECT_TRUE(WifiPopupShown());
  PressOk();
  rt.Frames(10);
  EXPECT_EQ(Current(), nullptr) << "nothing changed: not raised again";
  EXPECT_EQ(output->Started(), 1);
}

}  // namespace
