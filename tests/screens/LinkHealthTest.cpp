// Link health as the user meets it in the app: the splash scene's network checker sees the phone
// leave the local network and the first scene's Wi-Fi popup opens over whatever screen is shown
// by then, with the failure sound once; its OK button closes it.
#include <gtest/gtest.h>

#include "app/ScenesController.h"
#include "link/NetworkChecker.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/engine/AudioSource.h"
#include "screens/ErrorManager.h"
#include "tests/screens/ScreenFixture.h"

namespace {

using Engine::NetworkReachability;
using Haldor::Error::ErrorManager;
using Haldor::Error::ErrorType;

constexpr const char* kWifiOk = "ErrorPopup_WifiOff/Window/Frame/Card/OkButton";

int SoundsStarted() {
  auto* silent = dynamic_cast<Devices::SilentAudioOutput*>(Engine::AudioOutput::Backend());
  return silent ? silent->Started() : -1;
}

bool WifiPopupShown(const Testing::ScreenFixture& p_app) {
  auto* current = ErrorManager::Instance() ? ErrorManager::Instance()->CurrentError() : nullptr;
  return current && current->Type == ErrorType::WifiOff && current->IsOpen() && p_app.Find(kWifiOk);
}

TEST(AppLinkHealth, LeavingTheWifiOpensTheFirstScenesPopupOverTheCurrentScreen) {
  Testing::ScreenFixture app(Testing::StartedBefore());
  ASSERT_NE(NetworkChecker::Instance(), nullptr) << "the splash builds the checker";
  ASSERT_NE(ErrorManager::Instance(), nullptr) << "the splash builds the error manager";
  app.SkipSplash();
  ASSERT_EQ(app.ActiveScene(), ScenesController::ConsoleSelectionScene);
  EXPECT_EQ(ErrorManager::Instance()->CurrentError(), nullptr);
  const int soundsBefore = SoundsStarted();

  app.runtime().reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  app.Frames(20);
  EXPECT_TRUE(WifiPopupShown(app));
  EXPECT_EQ(SoundsStarted(), soundsBefore + 1);
  app.Render("linkhealth-wifi-over-console-selection.png");

  // Dropping to no network at all while it is shown: the same popup, no second sound.
  app.runtime().reachability = NetworkReachability::NotReachable;
  app.Frames(20);
  EXPECT_TRUE(WifiPopupShown(app));
  EXPECT_EQ(ErrorManager::Instance()->QueueError.size(), 1u);
  EXPECT_EQ(SoundsStarted(), soundsBefore + 1);

  ASSERT_TRUE(app.Click(kWifiOk));
  app.Frames(20);
  EXPECT_EQ(ErrorManager::Instance()->CurrentError(), nullptr);
  EXPECT_EQ(app.Find(kWifiOk), nullptr) << "closed";
  // Back on the local network: nothing to say; the screen under it takes presses again.
  app.runtime().reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  app.Frames(20);
  EXPECT_EQ(ErrorManager::Instance()->CurrentError(), nullptr);
  EXPECT_EQ(SoundsStarted(), soundsBefore + 1);
}

TEST(AppLinkHealth, StartingOffTheWifiShowsThePopupOnceAndItCoversTheScreen) {
  Testing::ScreenFixtureOptions options = Testing::StartedBefore();
  options.start = false;
  Testing::ScreenFixture app(options);
  app.runtime().reachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  app.StartApp();
  app.SkipSplash();
  EXPECT_TRUE(WifiPopupShown(app)) << "raised at start, still shown after the splash";
  ASSERT_TRUE(app.Click(kWifiOk));
  app.Seconds(2);
  EXPECT_EQ(ErrorManager::Instance()->CurrentError(), nullptr) << "nothing changed: not raised again";
}

}  // namespace
