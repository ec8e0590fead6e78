// The static faces of the current runtime: time, input, screen and application services.
#include <array>
#include <string>

#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/RuntimeState.h"
#include "platform/engine/SceneRevision.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace Engine {
namespace {
// Asked for again on each call and never cached, as the current runtime may be absent or replaced.
// Without one, the functions below fall back to a neutral value or do nothing.
Runtime* Rt() { return Runtime::Current(); }
}  // namespace

// --- Time ---
double Time::RealtimeSinceStartupAsDouble() {
  // Reads the clock at the moment of the call, so two calls within one frame can differ, unlike
  // time(), which returns the runtime's stored frame time.
  const Runtime* runtime = Rt();
  return runtime ? runtime->clock().Now() - runtime->startTime() : 0.0;
}
// A float loses precision as the run gets longer: past 131072 seconds, about 36 hours, its steps
// are 1/64 s. Use the double version to measure short spans.
float Time::RealtimeSinceStartup() { return static_cast<float>(RealtimeSinceStartupAsDouble()); }
float Time::time() { return Rt() ? static_cast<float>(Rt()->frameTime()) : 0.0f; }
float Time::DeltaTime() { return Rt() ? static_cast<float>(Rt()->deltaTime()) : 0.0f; }
// LoadNow stores the frame time as the load time, so this restarts from zero with each scene:
// loaded at 10.0, asked at 12.5, it gives 2.5.
float Time::TimeSinceLevelLoad() { return Rt() ? static_cast<float>(Rt()->frameTime() - Rt()->levelLoadTime()) : 0.0f; }
long long Time::FrameCount() { return Rt() ? Rt()->frameCount() : 0; }

// --- Input ---
namespace {
using KeyTable = std::array<bool, Runtime::InputState::kKeys>;
// The member pointer selects which of the three tables to read, so the checks are written once. A
// negative key code becomes a huge unsigned index and is turned away by the same bound as one that
// is too large.
bool KeyState(KeyCode p_key, KeyTable Runtime::InputState::*p_table) {
  Runtime* runtime = Rt();
  const auto index = static_cast<std::size_t>(p_key);
  if (!runtime || index >= Runtime::InputState::kKeys) return false;
  return (runtime->input().*p_table)[index];
}
}  // namespace
bool Input::GetKey(KeyCode p_key) { return KeyState(p_key, &Runtime::InputState::held); }
bool Input::GetKeyDown(KeyCode p_key) { return KeyState(p_key, &Runtime::InputState::down); }
bool Input::GetKeyUp(KeyCode p_key) { return KeyState(p_key, &Runtime::InputState::up); }
bool Input::anyKeyDown() {
  Runtime* runtime = Rt();
  if (!runtime) return false;
  for (bool down : runtime->input().down) {
    if (down) return true;
  }
  return false;
}
const std::vector<KeyCode>& Input::KeysPressedThisFrame() {
  static const std::vector<KeyCode> kNone;
  Runtime* runtime = Rt();
  return runtime ? runtime->input().pressed : kNone;
}
// Only queues the change, keeping presses and releases in the order they arrived. The tables are
// not touched here, so a query straight after still gives the old state.
void Input::ReportKey(KeyCode p_key, bool p_down) {
  if (Runtime* runtime = Rt()) runtime->input().pending.emplace_back(p_key, p_down);
}

// --- Screen ---
int Screen::width() { return Rt() ? Rt()->app().screenWidth : 0; }
int Screen::height() { return Rt() ? Rt()->app().screenHeight : 0; }
int Screen::sleepTimeout() { return Rt() ? Rt()->app().sleepTimeout : SleepTimeout::SystemSetting; }
void Screen::sleepTimeout(int p_value) {
  if (Runtime* runtime = Rt()) runtime->app().sleepTimeout = p_value;
}
void Screen::ReportSize(int p_width, int p_height) {
  if (Runtime* runtime = Rt()) {
    // Compared before the new size is stored. A repeated report of the same size leaves the
    // revision alone, so whatever was computed from the scene tree stays valid.
    if (runtime->app().screenWidth != p_width || runtime->app().screenHeight != p_height) MarkSceneChanged();
    runtime->app().screenWidth = p_width;
    runtime->app().screenHeight = p_height;
  }
}

// --- Application ---
int Application::targetFrameRate() { return Rt() ? Rt()->app().targetFrameRate : -1; }
void Application::targetFrameRate(int p_framesPerSecond) {
  // Zero and negative rates are all stored as -1, so 60 stays 60 while 0 and -5 read back as -1.
  if (Runtime* runtime = Rt()) runtime->app().targetFrameRate = p_framesPerSecond > 0 ? p_framesPerSecond : -1;
}
RuntimePlatform Application::platform() { return Rt() ? Rt()->app().platform : DetectPlatform(); }
// The qualifier is needed: inside the class the plain name would find this member, not the free
// function that takes a platform.
const char* Application::PlatformName() { return Engine::PlatformName(platform()); }
bool Application::isMobilePlatform() {
  return platform() == RuntimePlatform::Android || platform() == RuntimePlatform::IPhonePlayer;
}
bool Application::OpenURL(const std::string& p_url) {
  Runtime* runtime = Rt();
  if (!runtime) return false;
  // Checked before the opener sees the address. The log line leaves the address itself out, and
  // the caller gets false, as when the opener fails.
  if (!IsOpenableUrl(p_url)) {
    Log::Error("Application.OpenURL: refused an address that is not an http(s) web address");
    return false;
  }
  return runtime->app().urlOpener(p_url);
}
bool Application::CanOpenSettings(SettingsPanel p_panel) {
  Runtime* runtime = Rt();
  return runtime && runtime->app().settingsOpener.canOpen(p_panel);
}
bool Application::OpenSettings(SettingsPanel p_panel) {
  Runtime* runtime = Rt();
  return runtime && runtime->app().settingsOpener.open(p_panel);
}
SystemLanguage Application::systemLanguage() { return Rt() ? Rt()->app().language : DetectSystemLanguage(); }
// Calls the stored function on every query and keeps no result. It must be set, since calling an
// empty std::function throws.
NetworkReachability Application::internetReachability() {
  Runtime* runtime = Rt();
  return runtime ? runtime->app().reachability() : NetworkReachability::NotReachable;
}
bool Application::isFocused() { return Rt() ? Rt()->app().focused : false; }
Event<bool>& Application::focusChanged() {
  static Event<bool> detached;
  Runtime* runtime = Rt();
  return runtime ? runtime->app().focusChanged : detached;
}
// Queued like key reports: isFocused keeps its old answer and focusChanged is not raised by this
// call.
void Application::ReportFocus(bool p_hasFocus) {
  if (Runtime* runtime = Rt()) runtime->app().pendingFocus.push_back(p_hasFocus);
}
void Application::Quit() {
  if (Runtime* runtime = Rt()) runtime->RequestQuit();
}
bool Application::isQuitting() { return Rt() && Rt()->IsQuitRequested(); }

}  // namespace Engine
