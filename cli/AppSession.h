// The app as a user runs it: the runtime over the preferences of a data folder, its seven scenes
// from "SplashScene" (or another scene opened once the splash has set the services up), drawn
// in a window or headless, and a pointer that a person, the demo or a test moves. `companion
// run`, `companion screenshot` and the demo all run the app through it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/engine/Outcome.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/sdl/PhoneDisplay.h"

namespace Engine {
class EventSystem;
class Runtime;
}  // namespace Engine

namespace Cli {

struct AppOptions {
  std::filesystem::path dataDir;                   // the preferences' folder; empty: in memory
  std::optional<Engine::SystemLanguage> language;  // the phone's language; empty: this machine's
  std::string scene;                               // opened after the splash's set-up; empty: the app's own flow
  std::string console;                             // with scene: the console picked before it ("XB1"...)
  bool window = false;                             // a window, else headless
  Engine::FullScreen fullScreen = Engine::FullScreen::Never;  // the window takes the whole display
  int width = 540;                                            // the window's, or the headless frame's, pixels
  int height = 960;
  bool manualClock = false;  // app time moves one frame period per frame
  // The loopback counts as the local network (the demo's console is there), so that a machine
  // with no network of its own still runs the demo; otherwise the machine's interfaces say.
  bool loopbackIsTheLan = false;
};

// True when a display to open a window on is there ($DISPLAY or $WAYLAND_DISPLAY).
bool HasDisplay();

// The names of the app's scenes, in build order.
std::vector<std::string> AppSceneNames();

class AppSession {
 public:
  explicit AppSession(AppOptions p_options);
  ~AppSession();
  AppSession(const AppSession&) = delete;
  AppSession& operator=(const AppSession&) = delete;

  // Opens the window (when asked) and loads "SplashScene". A failure when the window cannot
  // open or p_options.scene is no scene of the app.
  Engine::Outcome Start();
  // One frame: the window's events, the app's frame and its drawing, paced at the app's frame
  // rate (the window's present never waits for the display). False once the window was closed
  // or the app quit.
  bool Frame();
  // Frames until p_done holds, p_seconds of app time pass, or the window closes: p_done().
  bool FramesUntil(const std::function<bool()>& p_done, double p_seconds);

  // The active scene's name.
  std::string ActiveScene() const;
  bool windowed() const;
  bool fullScreen() const;
  // True when the window's present waits for the display's refresh (it must not: a frame would
  // then hold the main thread, and the capture's sends with it).
  bool presentWaitsForRefresh() const;
  Engine::Runtime& runtime();

  // The frame as PNG: read back from the window, or drawn headless now.
  bool SavePng(const std::filesystem::path& p_file);
  // Presses and releases the pointer on the middle of the named object's rectangle (the
  // window's own event queue when there is one, so the click takes the path a mouse takes),
  // over a few frames. A failure when no such object is shown or another covers it.
  Engine::Outcome Click(std::string_view p_objectName);
  // Presses at p_from, moves in steps to p_to (a frame each) and releases; screen pixels, y
  // down from the top.
  void Drag(Engine::Vector2 p_from, Engine::Vector2 p_to, int p_steps = 8);
  // The named object's rectangle in screen pixels, y down from the top; nothing when none is shown.
  std::optional<Engine::Rect> ScreenRectOf(std::string_view p_objectName) const;

  // Ends the session as a user would want it: the console link is told, and given a moment.
  void Disconnect();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Cli
