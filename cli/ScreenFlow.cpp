/*
 * Walks the running app from its splash to the in-game screen by drawing frames and pressing
 * buttons by name. Until is the one place that draws frames: Settle and WaitForScene wait through
 * it, and Picture waits through Settle. Click draws none, so its effect shows in the wait that
 * follows. ThroughTheScreens strings these steps together and stops at the first that fails,
 * leaving the reason in the result it shares with the flow.
 */
#include "cli/ScreenFlow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/ScenesController.h"
#include "cli/AppSession.h"
#include "demo/CaptureTap.h"
#include "platform/engine/Runtime.h"

namespace Cli {
namespace {

using Clock = std::chrono::steady_clock;

// App time a screen gets to finish its entrance before its picture is taken.
constexpr double kSettleSeconds = 0.6;

// The console's button on the console selection screen, and whether a game generation is chosen.
const char* ConsoleButton(ConsoleSim::Platform p_platform) {
  switch (p_platform) {
    case ConsoleSim::Platform::PS4:
      return "PS4Button";
    case ConsoleSim::Platform::PS5:
      return "PS5Button";
    case ConsoleSim::Platform::Switch:
      return "SwitchButton";
    // XB1 shares the return below the switch, which also gives the function a value for a platform
    // outside the listed ones.
    case ConsoleSim::Platform::XB1:
      break;
  }
  return "XB1Button";
}
// These platforms pass through the game selection screen; for the others ThroughTheScreens goes
// straight on to waiting for the link.
bool ChoosesAGeneration(ConsoleSim::Platform p_platform) {
  return p_platform == ConsoleSim::Platform::PS4 || p_platform == ConsoleSim::Platform::Switch;
}

}  // namespace

void ScreenFlow::Say(const std::string& p_line) const {
  if (options_.print) options_.print(p_line);
}

// p_done is tested before the first frame, so a condition that already holds costs none. It is
// called once more for the return value, so it must bear being called again after it has returned
// true. The time is checked between frames, and a slow frame can overrun it.
bool ScreenFlow::Until(const std::function<bool()>& p_done, double p_seconds) {
  const auto end = Clock::now() + std::chrono::duration<double>(p_seconds);
  while (!p_done() && Clock::now() < end) {
    // The session has ended, so waiting longer is pointless; the caller still gets p_done's own
    // answer.
    if (!app_.Frame()) break;
    if (tap_) tap_->Collect();
  }
  return p_done();
}

void ScreenFlow::Settle(double p_seconds) {
  const double end = app_.runtime().clock().Now() + p_seconds;
  // The wait is measured on the app's clock, with a wall-clock limit 5 s longer in case that clock
  // lags: a settle of 0.6 s may take up to about 5.6 s.
  Until([&] { return app_.runtime().clock().Now() >= end; }, p_seconds + 5);
}

std::string ScreenFlow::WaitForScene(const std::vector<std::string>& p_scenes, double p_seconds) {
  std::string found;
  Until(
      [&] {
        const std::string active = app_.ActiveScene();
        if (std::find(p_scenes.begin(), p_scenes.end(), active) == p_scenes.end()) return false;
        found = active;
        return true;
      },
      p_seconds);
  // After a time-out found is empty, and no screen is recorded or announced.
  if (!found.empty()) {
    result_.screens.push_back(found);
    Say("screen: " + found);
  }
  return found;
}

void ScreenFlow::Picture(const std::string& p_scene) {
  // Runs even without an out folder, so the screen finishes its entrance before the caller's next
  // click either way.
  Settle(kSettleSeconds);
  if (options_.outDir.empty()) return;
  char number[16];
  // Numbered by the pictures written so far: with two stored, the PIN screen becomes
  // 03-PinScene.png. A failed write adds nothing, so the next picture takes the same number.
  std::snprintf(number, sizeof number, "%02d-", static_cast<int>(result_.pictures.size()) + 1);
  const std::filesystem::path file = options_.outDir / (number + p_scene + ".png");
  if (app_.SavePng(file)) {
    result_.pictures.push_back(file);
  } else {
    Say("the picture of " + p_scene + " could not be written");
  }
}

bool ScreenFlow::Click(const std::string& p_object, const std::string& p_what) {
  if (const Engine::Outcome clicked = app_.Click(p_object); !clicked) {
    result_.failure = "could not press " + p_what + ": " + clicked.reason();
    return false;
  }
  return true;
}

std::string ThroughTheScreens(ScreenFlow& p_flow, AppSession& p_app, ConsoleSim::Platform p_platform,
                              ScreensDemoResult& p_result, const std::function<std::optional<std::string>()>& p_pin) {
  std::string scene =
      p_flow.WaitForScene({ScenesController::TutorialScene, ScenesController::ConsoleSelectionScene}, kSceneSeconds);
  if (scene == ScenesController::TutorialScene) {
    p_flow.Picture(scene);
    if (!p_flow.Click("CloseButton", "the tutorials' close button")) return {};
    scene = p_flow.WaitForScene({ScenesController::ConsoleSelectionScene}, kSceneSeconds);
  }
  // Catches a time-out of either wait above, since both leave scene empty.
  if (scene != ScenesController::ConsoleSelectionScene) {
    p_result.failure = "the console selection did not open (the app shows " + p_app.ActiveScene() + ")";
    return {};
  }
  p_flow.Picture(scene);
  if (!p_flow.Click(ConsoleButton(p_platform), std::string(ConsoleSim::PlatformName(p_platform)))) return {};
  if (ChoosesAGeneration(p_platform)) {
    scene = p_flow.WaitForScene({ScenesController::GameSelectionScene}, kSceneSeconds);
    if (scene.empty()) {
      p_result.failure = "the game selection did not open (the app shows " + p_app.ActiveScene() + ")";
      return {};
    }
    p_flow.Picture(scene);
    if (!p_flow.Click("NewerButton", "the newer games' button")) return {};
  }
  // Two outcomes are possible: the PIN screen asks for a new pairing, or the stored one links and
  // the in-game screen opens directly.
  scene = p_flow.WaitForScene({ScenesController::PinScene, ScenesController::InGameScene}, kLinkSeconds);
  if (scene == ScenesController::PinScene) {
    const std::optional<std::string> pin = p_pin();
    if (!pin) {
      // A reason already set by p_pin is kept; the general text fills in when there is none.
      if (p_result.failure.empty()) p_result.failure = "there is no PIN to type";
      return {};
    }
    p_flow.Picture(scene);
    p_flow.Say("typing the PIN on the keypad");
    for (const char digit : *pin) {
      // The digit is part of the button's name: '4' presses "Key4".
      if (!p_flow.Click(std::string("Key") + digit, std::string("the keypad's ") + digit)) return {};
    }
    scene = p_flow.WaitForScene({ScenesController::InGameScene}, kLinkSeconds);
  } else if (scene == ScenesController::InGameScene) {
    p_result.reconnected = true;
    p_flow.Say("the stored pairing linked up: no PIN");
  }
  if (scene != ScenesController::InGameScene) {
    p_result.failure = "the in-game screen did not open (the app shows " + p_app.ActiveScene() + ")";
    return {};
  }
  return scene;
}

}  // namespace Cli
