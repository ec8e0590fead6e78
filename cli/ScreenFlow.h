// The demo's hands on the app: frames until something holds, the screens as they open (a PNG
// of each), clicks on their buttons by name, and the way from the splash to the in-game screen
// that a user takes: the tutorials closed on a first start, the console chosen, the game
// generation for PS4 and Switch, the PIN typed on the keypad unless the stored pairing links up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/ScreensDemo.h"

namespace Demo {
class CaptureTap;
}

namespace Cli {

class AppSession;

// Wall-clock limits of the steps: the pairing service's and the link's answers come in real
// time, whatever the app's clock does.
inline constexpr double kSceneSeconds = 20;
inline constexpr double kLinkSeconds = 40;
inline constexpr double kMicOnSeconds = 20;
inline constexpr double kDeliverySeconds = 10;

class ScreenFlow {
 public:
  ScreenFlow(const ScreensDemoOptions& p_options, ScreensDemoResult& p_result, AppSession& p_app)
      : options_(p_options), result_(p_result), app_(p_app) {}

  void Say(const std::string& p_line) const;
  // Frames until p_done or p_seconds of wall time: p_done().
  bool Until(const std::function<bool()>& p_done, double p_seconds);
  // Frames for p_seconds of app time.
  void Settle(double p_seconds);
  // The first of the scenes to become active (recorded as passed), or "".
  std::string WaitForScene(const std::vector<std::string>& p_scenes, double p_seconds);
  // The screen as it stands after its entrance, as the next numbered PNG of the out folder.
  void Picture(const std::string& p_scene);
  // False, with the failure set, when the button is not there to press.
  bool Click(const std::string& p_object, const std::string& p_what);
  // The capture tap collects after every frame.
  void Tap(Demo::CaptureTap* p_tap) { tap_ = p_tap; }

 private:
  const ScreensDemoOptions& options_;
  ScreensDemoResult& result_;
  AppSession& app_;
  Demo::CaptureTap* tap_ = nullptr;
};

// From the splash to the in-game screen; p_pin is asked for the PIN when the PIN screen opens
// (nothing: the failure is set). The scene reached ("InGameScene"), or "" with the failure set;
// result.reconnected when the PIN screen was skipped.
std::string ThroughTheScreens(ScreenFlow& p_flow, AppSession& p_app, ConsoleSim::Platform p_platform,
                              ScreensDemoResult& p_result, const std::function<std::optional<std::string>()>& p_pin);

}  // namespace Cli
