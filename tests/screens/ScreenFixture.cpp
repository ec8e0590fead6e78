/*
 * Runs the whole app inside a test process, with in-memory preferences, a local pairing service
 * and, if asked, a simulated console. Tests advance app time frame by frame, wait on conditions,
 * and send pointer or key input to objects found by the end of their hierarchy path. Pointer
 * helpers first lay the UI out at 1080x1920, so positions are current whatever was rendered
 * before. Settings, localization, audio devices and several controller values are static, so
 * construction sets them and destruction puts them back; two fixtures alive at once would disturb
 * each other.
 */
#include "tests/screens/ScreenFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/ScenesController.h"
#include "app/SplashController.h"
#include "platform/devices/DeviceSettings.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Settings.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/DrawList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiDrawing.h"
#include "scenes/AppScenes.h"
#include "scenes/FadeOverlay.h"
#include "scenes/SplashScene.h"
#include "scenes/Theme.h"
#include "screens/ConsoleSelectionController.h"
#include "screens/GameSelectionController.h"
#include "screens/InGameController.h"
#include "tools/console-sim/ConsoleSimulator.h"
#include "tools/pairing-service/PairingService.h"
#include "transport/LiteNetEntityConfig.h"

namespace Testing {

namespace {

// App time per frame. Sixty frames make one app second, however little wall time they take.
constexpr double kFrame = 1.0 / 60;

// Walks from the object up to the root and puts each parent's name in front, giving a root-first
// path such as "Canvas/Content/Title".
std::string PathOf(const Engine::GameObject& p_object) {
  std::string path;
  for (const Engine::Transform* at = p_object.transform(); at; at = at->parent()) {
    path = at->gameObject()->name() + (path.empty() ? "" : "/" + path);
  }
  return path;
}

// "A/B/C" names an object C whose path ends with A/B/C.
bool Matches(const Engine::GameObject& p_object, const std::string& p_path) {
  const std::string path = PathOf(p_object);
  // The added slash keeps matches to whole names: "Name" finds "Card/Name" but not
  // "Card/FileName".
  return path == p_path || (path.size() > p_path.size() && path.ends_with("/" + p_path));
}

// An object counts as its own ancestor, and a null object has none.
bool IsSelfOrAncestor(const Engine::GameObject* p_ancestor, const Engine::GameObject* p_object) {
  for (const Engine::Transform* at = p_object ? p_object->transform() : nullptr; at; at = at->parent()) {
    if (at->gameObject() == p_ancestor) return true;
  }
  return false;
}

// Static state of the app that outlives a runtime in a test process: put back as at launch.
void ResetAppStatics() {
  // Runs at both ends of the fixture, so a test neither inherits the last one's scene, console or
  // game choice nor leaves its own behind.
  ScenesController::CurrentScene(std::nullopt);
  ScenesController::PreviousScene(std::nullopt);
  ConsoleSelectionController::SelectedConsole(Console::None);
  GameSelectionController::SelectedGameGroup(GameSelectionController::GameGroup::QX2020Older);
  InGameController::IsRecording(false);
  InGameController::OnAssignMessage("", Engine::Color::white());
}

}  // namespace

ScreenFixture::ScreenFixture(ScreenFixtureOptions p_options) : options_(std::move(p_options)) {
  ResetAppStatics();
  auto store = Engine::MakeMemoryPrefsStore();
  if (options_.startedBefore) {
    store->Set(SplashController::PlayCount, 1);
    store->Set(SplashController::PlayCountMajNewApp, 1);
  }
  // Runs after the play counts are set, so a test can override them, and before the store is moved
  // into the runtime.
  if (options_.prefs) options_.prefs(*store);
  Engine::RuntimeOptions runtimeOptions;
  runtimeOptions.prefs = std::move(store);
  runtimeOptions.systemLanguage = options_.language;
  runtimeOptions.settingsOpener = options_.settingsOpener;
  rt_ = std::make_unique<Testing::TestRuntime>(std::move(runtimeOptions));
  Engine::Screen::ReportSize(1080, 1920);
  events_ = std::make_unique<Engine::EventSystem>();

  Localization::LocalizationManager::Reset();
  Localization::LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);

  // The devices of a phone on a desk: the bundled voice as the microphone, no loudspeaker.
  Engine::AudioOutput::Install(std::make_unique<Devices::SilentAudioOutput>());
  Engine::Microphone::Install(Devices::MakeMicrophone("file:" + std::string(COMPANION_VOICE_FILE), 8000, 48000));

  service_ = std::make_unique<PairingService::Service>();
  // A failed start marks the test as failed but does not stop construction, so later failures may
  // only follow from this one.
  if (const Engine::Outcome started = service_->Start(); !started) {
    ADD_FAILURE() << "the pairing service did not start: " << started.reason();
  }
  // Address and CA file are written before StartApp, so they are in place when the first scene
  // starts.
  Engine::Settings::SetString("pairing.host", service_->Address());
  Engine::Settings::SetString("pairing.ca_file", service_->CaFile().string());

  // The console comes after the first scene: a scene load would take its object with it before
  // its first frame has kept it.
  if (options_.start) StartApp();
  if (options_.console) StartConsole(ConsoleOptions());
}

// The order matters: the console stops first, and the console and event system are released while
// the runtime still exists. The service stops only after the runtime is gone, and the static
// devices and settings are cleared last.
ScreenFixture::~ScreenFixture() {
  if (console_) console_->Stop();
  Scenes::DisconnectInGameCommandHandlers();
  ResetAppStatics();
  console_.reset();
  events_.reset();
  rt_.reset();
  if (service_) service_->Stop();
  Engine::Microphone::Install(nullptr);
  Engine::AudioOutput::Install(nullptr);
  Localization::LocalizationManager::Reset();
  Engine::Settings::Clear();
}

ConsoleSim::ConsoleSimOptions ScreenFixture::ConsoleOptions() const {
  ConsoleSim::ConsoleSimOptions options;
  options.platform = options_.platform;
  // Port 0 asks the system for a free port. StartConsole reads the real one back from Port() once
  // the simulator runs.
  options.port = 0;
  options.schedule = options_.schedule;
  options.log = [](const std::string&) {};
  return options;
}

// Replaces a running console, stopping the old one first. On failure it returns false and leaves
// the port settings as they were.
bool ScreenFixture::StartConsole(ConsoleSim::ConsoleSimOptions p_options) {
  if (console_) console_->Stop();
  console_ = std::make_unique<ConsoleSim::ConsoleSimulator>(std::move(p_options));
  if (const Engine::Outcome started = console_->Start(); !started) {
    ADD_FAILURE() << "the console simulator did not start: " << started.reason();
    return false;
  }
  // The phone connects to the console's port (the game's LAN port setting).
  Engine::Settings::SetInt("link.port", console_->Port());
  // The link config may not exist yet; then only the setting carries the port, and StartApp copies
  // it into the config later.
  if (auto* config = Scenes::ConsoleLinkConfig()) config->Port = console_->Port();
  return true;
}

void ScreenFixture::StartApp() {
  Scenes::RegisterAppScenes();
  rt_->runtime->Start();
  // Covers a console started before the app, when StartConsole had no config to write to.
  if (console_) {
    if (auto* config = Scenes::ConsoleLinkConfig()) config->Port = console_->Port();
  }
}

void ScreenFixture::Frame() {
  rt_->Frame(kFrame);
  // The sockets' and the service's threads get a moment; app time runs ahead of the wall clock.
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ScreenFixture::Frames(int p_count) {
  for (int i = 0; i < p_count; ++i) Frame();
}

void ScreenFixture::Seconds(double p_seconds) {
  // The small tolerance in the loop absorbs rounding in the summed frame times, which could
  // otherwise cost one extra frame: 0.1 seconds should be 6 frames, not 7.
  const double end = Now() + p_seconds;
  while (Now() < end - 1e-9) Frame();
}

bool ScreenFixture::Until(const std::function<bool()>& p_done, double p_seconds) {
  // App time runs ahead of the wall clock, but HTTPS and the sockets answer in wall time: on a
  // busy machine the wait also lasts a few real seconds before it gives up.
  const double end = Now() + p_seconds;
  const auto wallEnd = std::chrono::steady_clock::now() + std::chrono::duration<double>(std::min(p_seconds, 4.0));
  // Goes on until both clocks have run out. A 20 second wait lasts at least 1200 frames and 4 wall
  // seconds. The condition is tested before each frame, so one that already holds costs none.
  while (Now() < end || std::chrono::steady_clock::now() < wallEnd) {
    if (p_done()) return true;
    Frame();
  }
  // One last look, since the final frame may have met the condition.
  return p_done();
}

std::string ScreenFixture::ActiveScene() const { return Engine::SceneManager::GetActiveScene().name(); }

bool ScreenFixture::WaitForScene(const std::string& p_scene, double p_seconds) {
  return Until([&] { return ActiveScene() == p_scene; }, p_seconds);
}

void ScreenFixture::SkipSplash() {
  Until([&] { return ActiveScene() != ScenesController::SplashScene; }, 5);
  // Lets the next scene's fade-in finish, plus a frame of margin.
  Seconds(Scenes::Theme::kFadeInSeconds + kFrame);
}

Engine::GameObject* ScreenFixture::Find(const std::string& p_path) const {
  // UI objects are searched first, so one wins over a plain object with the same path. Inactive
  // objects are passed over, and null means no match.
  for (Engine::RectTransform* rect : Engine::Object::FindObjectsOfType<Engine::RectTransform>()) {
    Engine::GameObject* object = rect->gameObject();
    if (object->activeInHierarchy() && Matches(*object, p_path)) return object;
  }
  for (Engine::Transform* transform : Engine::Object::FindObjectsOfType<Engine::Transform>()) {
    Engine::GameObject* object = transform->gameObject();
    if (object->activeInHierarchy() && Matches(*object, p_path)) return object;
  }
  return nullptr;
}

void ScreenFixture::Layout() {
  // Clicks land on the reference screen, whatever size was rendered last.
  Engine::Screen::ReportSize(1080, 1920);
  // The list itself is thrown away; building it is what brings the rectangles up to date for
  // CentreOf and the hit test.
  Engine::DrawList list;
  Engine::BuildDrawList(list, &fonts_);
}

Engine::Vector2 ScreenFixture::CentreOf(const Engine::GameObject& p_object) const {
  const auto* rect = p_object.GetComponent<Engine::RectTransform>();
  if (!rect) return {};
  const auto corners = rect->GetWorldCorners();
  // Corners 0 and 2 are opposite, so their mean is the centre: (100, 200) and (300, 260) give
  // (200, 230).
  return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

bool ScreenFixture::Click(const std::string& p_path) {
  Layout();
  Engine::GameObject* target = Find(p_path);
  if (!target) {
    ADD_FAILURE() << "nothing named " << p_path << " is on screen in " << ActiveScene();
    return false;
  }
  const Engine::Vector2 at = CentreOf(*target);
  if (at.x < 0 || at.y < 0 || at.x > static_cast<float>(Engine::Screen::width()) ||
      at.y > static_cast<float>(Engine::Screen::height())) {
    ADD_FAILURE() << p_path << " lies off screen at " << at.x << ", " << at.y;
    return false;
  }
  Engine::GameObject* hit = Engine::EventSystem::Hit(at);
  // The hit may be a child of the target, such as a button's label, or a parent, when the target
  // is that label. Anything else on top means a user could not press it, so the click is refused.
  if (!hit || !(IsSelfOrAncestor(target, hit) || IsSelfOrAncestor(hit, target))) {
    ADD_FAILURE() << p_path << " is covered by "
                  << (hit ? PathOf(*hit) : std::string("nothing that takes the pointer"));
    return false;
  }
  // Press and release each get a frame, so the app sees them as separate events.
  events_->PointerDown(at);
  Frame();
  events_->PointerUp(at);
  Frame();
  return true;
}

void ScreenFixture::Drag(Engine::Vector2 p_from, Engine::Vector2 p_to, int p_steps) {
  Layout();
  events_->PointerDown(p_from);
  Frame();
  for (int i = 1; i <= p_steps; ++i) {
    // Runs from 1/p_steps to exactly 1: four steps from x 0 to 100 move to 25, 50, 75 and 100.
    // Unlike Click, nothing checks what lies under the points.
    const float t = static_cast<float>(i) / static_cast<float>(p_steps);
    events_->PointerMove({p_from.x + (p_to.x - p_from.x) * t, p_from.y + (p_to.y - p_from.y) * t});
    Frame();
  }
  events_->PointerUp(p_to);
  Frame();
}

void ScreenFixture::PressKey(Engine::KeyCode p_key) {
  Engine::Input::ReportKey(p_key, true);
  Frame();
  Engine::Input::ReportKey(p_key, false);
  Frame();
}

void ScreenFixture::HoldKey(Engine::KeyCode p_key, double p_seconds) {
  Engine::Input::ReportKey(p_key, true);
  Seconds(p_seconds);
  Engine::Input::ReportKey(p_key, false);
  Frame();
}

void ScreenFixture::TypeDigits(const std::string& p_digits) {
  for (char digit : p_digits) {
    // Skips anything but digits, so "12-34" types 1234. The cast below relies on the number keys
    // having consecutive codes from Alpha0.
    if (digit < '0' || digit > '9') continue;
    PressKey(static_cast<Engine::KeyCode>(static_cast<int>(Engine::KeyCode::Alpha0) + (digit - '0')));
  }
}

std::string ScreenFixture::Pin() {
  if (!console_) return "";
  // Stops early if the console reports a failure, rather than waiting out the 20 seconds. The
  // result is empty when no PIN came.
  Until([&] { return console_->Pin().has_value() || !console_->FailureReason().empty(); }, 20);
  return console_->Pin().value_or("");
}

const Engine::DrawList& ScreenFixture::Render(const std::string& p_file, int p_width, int p_height,
                                              const std::string& p_language) {
  // The size and language stay set afterwards. Layout restores the size before a click, but the
  // language remains until changed.
  return render_.Render(p_width, p_height, p_language, p_file);
}

}  // namespace Testing
