// The app headless, as a person would use it: the runtime on a manual clock with every scene
// registered and "SplashScene" started, the development pairing service on loopback with its own
// certificate authority, the console-game simulator registering with it (so it shows a PIN), a
// WAV-file microphone and silent sound output. Tests press buttons by object name through the
// UI layer's pointer events (hit-tested where the button is drawn, so a covered button cannot be
// pressed), send keys, step frames and seconds, and render what is on screen.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/PrefsStore.h"
#include "platform/engine/SettingsOpener.h"
#include "platform/engine/SystemLanguage.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/EventSystem.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimOptions.h"

namespace ConsoleSim {
class ConsoleSimulator;
}
namespace PairingService {
class Service;
}

namespace Testing {

struct ScreenFixtureOptions {
  ConsoleSim::Platform platform = ConsoleSim::Platform::XB1;
  // Start the console simulator (it registers with the pairing service and shows a PIN).
  bool console = true;
  ConsoleSim::Schedule schedule;
  Engine::SystemLanguage language = Engine::SystemLanguage::English;
  // Seeds the phone's preferences before the app starts (counters, a stored pairing ...).
  std::function<void(Engine::PrefsStore&)> prefs;
  // An app that has started before: both start counters present, so the splash opens the
  // console selection instead of the tutorials.
  bool startedBefore = false;
  // Start the app ("SplashScene") in the constructor.
  bool start = true;
  // How the app opens the system's settings; none can be opened when empty.
  Engine::SettingsOpener settingsOpener;
};

// Options of an app that has started before (the splash then opens the console selection).
inline ScreenFixtureOptions StartedBefore(ConsoleSim::Platform p_platform = ConsoleSim::Platform::XB1) {
  ScreenFixtureOptions options;
  options.platform = p_platform;
  options.startedBefore = true;
  return options;
}

class ScreenFixture {
 public:
  explicit ScreenFixture(ScreenFixtureOptions p_options = {});
  ~ScreenFixture();
  ScreenFixture(const ScreenFixture&) = delete;
  ScreenFixture& operator=(const ScreenFixture&) = delete;

  // Loads "SplashScene" (done by the constructor unless options.start is false). A console
  // simulator made before it must be started again after it (StartConsole): the load takes
  // objects that have not had their first frame.
  void StartApp();

  // --- Time: frames of 1/60 s of app time (the sockets get a moment of real time each) ---
  void Frame();
  void Frames(int p_count);
  void Seconds(double p_seconds);
  // Frames until p_done holds, or p_seconds of app time (and at least min(p_seconds, 4) of
  // real time, for the network) have passed; the result of p_done.
  bool Until(const std::function<bool()>& p_done, double p_seconds = 10);
  double Now() const { return rt_->Now(); }

  // --- Scenes ---
  std::string ActiveScene() const;
  // Frames until the scene is active (false after p_seconds).
  bool WaitForScene(const std::string& p_scene, double p_seconds = 10);
  // Past the splash: the cool-down and the next scene's fade.
  void SkipSplash();

  // --- The pointer ---
  // The active object of that name in the loaded scenes ("Parent/Child" narrows it); nullptr
  // when there is none.
  Engine::GameObject* Find(const std::string& p_path) const;
  // Presses and releases the pointer on the centre of the object as it is laid out now. False,
  // with a failure naming the reason, when there is no such object, it is not where the pointer
  // lands (covered by something else) or it lies off screen. Steps one frame after each event.
  bool Click(const std::string& p_path);
  // A drag from one screen point to another (pixels, y up), in p_steps moves.
  void Drag(Engine::Vector2 p_from, Engine::Vector2 p_to, int p_steps = 10);
  // The centre of an object on screen (pixels, y up).
  Engine::Vector2 CentreOf(const Engine::GameObject& p_object) const;

  // --- Keys ---
  // Down in one frame, up in the next.
  void PressKey(Engine::KeyCode p_key);
  // Held for p_seconds, then released.
  void HoldKey(Engine::KeyCode p_key, double p_seconds);
  // The digit keys of p_digits, one press each.
  void TypeDigits(const std::string& p_digits);

  // --- The other side ---
  PairingService::Service& service() { return *service_; }
  ConsoleSim::ConsoleSimulator* console() { return console_.get(); }
  // The PIN the console shows (waits for its registration); empty when it has none.
  std::string Pin();
  // Starts a console (again), e.g. after stopping it; false when it cannot.
  bool StartConsole(ConsoleSim::ConsoleSimOptions p_options);
  ConsoleSim::ConsoleSimOptions ConsoleOptions() const;

  // --- Looking at it ---
  // Renders what is on screen at a size and language, kept under the artefacts folder.
  const Engine::DrawList& Render(const std::string& p_file, int p_width = 1080, int p_height = 1920,
                                 const std::string& p_language = "ENGLISH");
  ScreenRender& render() { return render_; }
  // Lays the screen out at the current screen size without drawing (what a click needs).
  void Layout();

  Testing::TestRuntime& runtime() { return *rt_; }

 private:
  ScreenFixtureOptions options_;
  std::unique_ptr<Testing::TestRuntime> rt_;
  std::unique_ptr<PairingService::Service> service_;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console_;
  std::unique_ptr<Engine::EventSystem> events_;
  Engine::SdlFonts fonts_;
  ScreenRender render_;
};

}  // namespace Testing
