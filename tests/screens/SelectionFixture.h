// The selection and PIN screens as the app runs them, headless: the development pairing service
// on loopback with its own CA, the console-game simulator registering with it (so it shows a
// real PIN), and the phone's long-lived services (pairing component over a real SQLite store,
// game client, transport, facade) kept across loads. Screens are driven by clicking their button
// objects through the UI layer's pointer events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "app/GlobalTypes.h"
#include "pairing/Responses.h"
#include "platform/engine/Log.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/ui/EventSystem.h"
#include "tests/screens/ScreenChecks.h"
#include "tests/support/TestRuntime.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"
#include "transport/LiteNetEntityConfig.h"

// Failure lines print a console by its name.
inline void PrintTo(Console p_console, std::ostream* p_out) {
  static constexpr const char* kNames[] = {"None", "PS4", "Switch", "XB1", "Steam", "PS5"};
  const auto index = static_cast<std::size_t>(p_console);
  *p_out << (index < std::size(kNames) ? kNames[index] : "Console(?)");
}

namespace Testing {

class SelectionScreens : public ::testing::Test {
 protected:
  SelectionScreens();
  ~SelectionScreens() override;

  // The console simulator on an ephemeral port, registered with the pairing service: it shows a
  // PIN. The phone's link is pointed at its port.
  void StartConsole(ConsoleSim::Platform p_platform);
  const std::string& ConsolePin() const { return pin_; }

  // Ends the app and starts it again over the same SQLite preferences (what a phone keeps
  // between two visits); the console comes back on its port with its registration.
  void Restart();

  // Frames of 1/60 s of app time until the condition holds, at most p_wallSeconds of wall time
  // (the sockets' and the service's threads work meanwhile).
  bool PumpUntil(const std::function<bool()>& p_done, double p_wallSeconds = 8.0);
  // Frames of 1/60 s until p_seconds of app time have passed.
  void Advance(double p_seconds);
  // Loads a scene through the scene controller and runs the frame that builds it.
  void Open(const std::string& p_scene);
  std::string ActiveScene() const;
  // Clicks the active object of that name at its centre, as a finger would: false when there is
  // none or something else takes the press there.
  bool Click(const std::string& p_objectName);
  // Types digits on the PIN keypad ("Key0" .. "Key9"), one click each.
  bool TypeOnKeypad(const std::string& p_digits);
  // Holds the back key for a few frames, releases it, and says whether the screen stayed
  // (p_scene still active, the app not quitting).
  bool StaysOnBackKey(const std::string& p_scene);
  // Sets the phone's Wi-Fi (the runtime's reachability).
  void Wifi(bool p_on);

  // The loaded screen drawn at 1080 x 1920 in English, German and Japanese and at 720 x 1280 in
  // English, kept as "<p_name>-<language>-<width>x<height>.png", and in the six other shipped
  // languages without a picture; every problem of the draw list (a text outside its rectangle,
  // cut off, or over another text or control) fails the test. English again afterwards.
  void Pictures(const std::string& p_name);

  // The stored pairings as the selection screens read them.
  std::vector<Haldor::Companion::CompanionConnectResponse> StoredPairings() const;
  void StorePairing(const Haldor::Companion::CompanionConnectResponse& p_pairing) const;
  // A pairing answer for the running console with another platform text.
  Haldor::Companion::CompanionConnectResponse PairingFor(const std::string& p_platform) const;

  Engine::LogCapture log;  // outlives the runtime
  TempDir dir;
  PairingService::Service service;
  TestRuntime rt;
  std::unique_ptr<Engine::HeadlessRenderer> renderer;
  std::unique_ptr<Engine::EventSystem> events;
  std::unique_ptr<ConsoleSim::ConsoleSimulator> console;
  std::vector<std::string> consoleLines;
  ScreenRender render;

 private:
  // Registers the screens over the kept services and starts the first scene.
  void Boot();
  void Layout();
  Haldor::LiteNetNetworking::LiteNetClientConfig* config_ = nullptr;
  ConsoleSim::ConsoleSimOptions consoleOptions_;
  std::string pin_;
  std::optional<PairingService::IssuedPairing> issued_;
};

}  // namespace Testing
