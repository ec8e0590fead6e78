#include "cli/AppSession.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "app/ConsoleSelection.h"
#include "app/KeepAcrossScenes.h"
#include "app/ScenesController.h"
#include "cli/AppStorage.h"
#include "cli/KeyboardKeypad.h"
#include "link/NetworkController.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Screen.h"
#include "platform/sdl/HeadlessRenderer.h"
#include "platform/sdl/SdlWindow.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "scenes/AppScenes.h"
#include "screens/ConsoleSelectionController.h"

namespace Cli {
namespace {

using Engine::Vector2;

// Seconds the link gets to tell the console goodbye before the process ends.
constexpr double kGoodbyeSeconds = 0.3;
// Frames a click holds the pointer down.
constexpr int kPressFrames = 3;

bool IsSet(const char* p_name) {
  const char* value = std::getenv(p_name);
  return value && *value;
}

// A shown object of the active scenes by name (the kept services' objects included).
Engine::GameObject* Shown(std::string_view p_name) {
  Engine::GameObject* object = Engine::GameObject::Find(p_name);
  return object && object->activeInHierarchy() ? object : nullptr;
}

}  // namespace

bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"); }

std::vector<std::string> AppSceneNames() {
  Engine::Runtime runtime;
  Scenes::RegisterAppScenes();
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(runtime.SceneCount()));
  for (int i = 0; i < runtime.SceneCount(); ++i) names.push_back(runtime.SceneName(i));
  return names;
}

struct AppSession::Impl {
  AppOptions options;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::EventSystem> events;
  std::unique_ptr<Engine::SdlWindow> window;
  std::unique_ptr<Engine::HeadlessRenderer> headless;
  bool open = true;
  bool sceneOpened = false;
  int sleepTimeout = Engine::SleepTimeout::SystemSetting;
  Engine::Subscription<Engine::Scene, Engine::Scene> sceneChanged;

  // The screen saver follows the app's sleep rule: held off only while it says never sleep.
  void FollowSleepRule() {
    const int wanted = Engine::Screen::sleepTimeout();
    if (!window || wanted == sleepTimeout) return;
    sleepTimeout = wanted;
    Engine::SdlWindow::KeepScreenAwake(wanted == Engine::SleepTimeout::NeverSleep);
    if (wanted == Engine::SleepTimeout::NeverSleep) {
      Engine::Log::Info("The screen saver is held off while the app asks the screen never to sleep");
    }
  }

  // Screen pixels (y up, as the event system takes them) of window coordinates: one window
  // pixel is one screen pixel (the window asks for no high-density back buffer).
  static Vector2 ToScreen(Vector2 p_window) {
    return {p_window.x, static_cast<float>(Engine::Screen::height()) - p_window.y};
  }

  void Press(Vector2 p_at) {
    if (window) {
      window->QueueMouse(Engine::MouseAction::Press, p_at);
    } else {
      events->PointerDown(ToScreen(p_at));
    }
  }
  void Move(Vector2 p_at) {
    if (window) {
      window->QueueMouse(Engine::MouseAction::Move, p_at);
    } else {
      events->PointerMove(ToScreen(p_at));
    }
  }
  void Release(Vector2 p_at) {
    if (window) {
      window->QueueMouse(Engine::MouseAction::Release, p_at);
    } else {
      events->PointerUp(ToScreen(p_at));
    }
  }
};

AppSession::AppSession(AppOptions p_options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(p_options);
}

AppSession::~AppSession() {
  impl_->sceneChanged.Reset();
  if (impl_->runtime) impl_->runtime->SetDrawHook({});
  impl_->window.reset();
  impl_->headless.reset();
  impl_->events.reset();
  impl_->runtime.reset();
}

Engine::Outcome AppSession::Start() {
  const AppOptions& options = impl_->options;
  Engine::RuntimeOptions runtimeOptions;
  if (options.manualClock) runtimeOptions.clock = std::make_unique<Engine::ManualClock>();
  if (!options.dataDir.empty()) runtimeOptions.prefs = OpenPreferences(options.dataDir);
  runtimeOptions.systemLanguage = options.language;
  if (options.loopbackIsTheLan) {
    runtimeOptions.reachability = [] { return Engine::NetworkReachability::ReachableViaLocalAreaNetwork; };
  }
  runtimeOptions.screenWidth = options.width;
  runtimeOptions.screenHeight = options.height;
  impl_->runtime = std::make_unique<Engine::Runtime>(std::move(runtimeOptions));
  Scenes::RegisterAppScenes();
  if (!options.scene.empty() && impl_->runtime->BuildIndexOf(options.scene) < 0) {
    return Engine::Outcome::Failure("there is no scene \"" + options.scene + "\"");
  }
  impl_->events = std::make_unique<Engine::EventSystem>();
  if (options.window) {
    // The screen saver stays allowed unless the app asks otherwise (FollowSleepRule).
    Engine::SdlWindowOptions windowOptions;
    windowOptions.allowScreenSaver = true;
    windowOptions.width = options.width;
    windowOptions.height = options.height;
    windowOptions.fullScreen = options.fullScreen;
    impl_->window = std::make_unique<Engine::SdlWindow>(windowOptions);
    if (!impl_->window->ok()) {
      const std::string why = impl_->window->failure();
      impl_->window.reset();
      return Engine::Outcome::Failure("the window cannot open: " + why);
    }
    impl_->runtime->SetDrawHook([window = impl_->window.get()] { window->Draw(); });
  } else {
    Engine::Screen::ReportSize(options.width, options.height);
    // Its fonts measure the texts the layout places, before any picture is asked for.
    impl_->headless = std::make_unique<Engine::HeadlessRenderer>(options.width, options.height);
  }
  // Every screen the app shows goes into its log.
  impl_->sceneChanged = Engine::Subscription<Engine::Scene, Engine::Scene>(
      Engine::SceneManager::activeSceneChanged(),
      [](const Engine::Scene&, const Engine::Scene& p_next) { Engine::Log::Info("Scene: " + p_next.name()); });
  impl_->runtime->Start();
  Engine::GameObject* keyboard = Engine::GameObject::Create("DesktopKeyboard");
  keyboard->AddComponent<KeepAcrossScenes>();
  keyboard->AddComponent<KeyboardKeypad>();
  return {};
}

bool AppSession::Frame() {
  Impl& impl = *impl_;
  if (!impl.open || impl.runtime->HasQuit()) return false;
  if (impl.window && !impl.window->PumpEvents(*impl.events)) {
    impl.open = false;
    return false;
  }
  // The frame, then the wait for the next one at the app's frame rate; the low-latency capture
  // ("audio.send_period_ms") wakes within that wait.
  impl.runtime->RunFrame();
  // The splash has woken the long-lived services and set the language: the scene asked for
  // replaces it from here, as a scene change of the app's own would.
  if (!impl.sceneOpened) {
    impl.sceneOpened = true;
    if (!impl.options.scene.empty() && impl.options.scene != ScenesController::SplashScene) {
      // The screens after the console selection show the console picked there, and link
      // through the client the selection chose for it.
      if (const auto console = ConsoleSelection::FromName(impl.options.console)) {
        ConsoleSelectionController::SelectedConsole(*console);
        Haldor::Network::Client::NetworkController::ChooseConsole(*console);
      }
      ScenesController::LoadScene(impl.options.scene);
    }
  }
  impl.FollowSleepRule();
  if (impl.options.manualClock) {
    // The sockets' threads get a moment; app time still runs ahead of the wall clock.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return !impl.runtime->HasQuit();
}

bool AppSession::FramesUntil(const std::function<bool()>& p_done, double p_seconds) {
  const double end = impl_->runtime->clock().Now() + p_seconds;
  while (!p_done() && impl_->runtime->clock().Now() < end) {
    if (!Frame()) break;
  }
  return p_done();
}

std::string AppSession::ActiveScene() const { return Engine::SceneManager::GetActiveScene().name(); }

bool AppSession::windowed() const { return impl_->window != nullptr; }
bool AppSession::fullScreen() const { return impl_->window && impl_->window->fullScreen(); }

bool AppSession::presentWaitsForRefresh() const { return impl_->window && impl_->window->presentWaitsForRefresh(); }

Engine::Runtime& AppSession::runtime() { return *impl_->runtime; }

bool AppSession::SavePng(const std::filesystem::path& p_file) {
  if (impl_->window) return impl_->window->SaveScreenshot(p_file.string());
  const int width = Engine::Screen::width();
  const int height = Engine::Screen::height();
  if (!impl_->headless || impl_->headless->width() != width || impl_->headless->height() != height) {
    impl_->headless = std::make_unique<Engine::HeadlessRenderer>(width, height);
  }
  impl_->headless->RenderFrame(Engine::SdlWindowOptions{}.background);
  return impl_->headless->SavePng(p_file.string());
}

std::optional<Engine::Rect> AppSession::ScreenRectOf(std::string_view p_objectName) const {
  // The window lays the UI out as it draws each frame; headless, nothing has yet.
  if (impl_->headless) Engine::RunLayout(&impl_->headless->fonts());
  Engine::GameObject* object = Shown(p_objectName);
  auto* rect = object ? object->GetComponent<Engine::RectTransform>() : nullptr;
  if (!rect) return std::nullopt;
  const Engine::Rect bounds = rect->screenRect();  // y up
  const auto height = static_cast<float>(Engine::Screen::height());
  return Engine::Rect{bounds.x, height - bounds.yMax(), bounds.width, bounds.height};
}

Engine::Outcome AppSession::Click(std::string_view p_objectName) {
  const std::optional<Engine::Rect> rect = ScreenRectOf(p_objectName);
  if (!rect || rect->width <= 0 || rect->height <= 0) {
    return Engine::Outcome::Failure("\"" + std::string(p_objectName) + "\" is not on screen in " + ActiveScene());
  }
  const Vector2 middle{rect->x + rect->width / 2, rect->y + rect->height / 2};
  // What the pointer would hit there must be the object or a part of it, not a popup over it.
  Engine::GameObject* hit = Engine::EventSystem::Hit(Impl::ToScreen(middle));
  Engine::GameObject* target = Shown(p_objectName);
  bool onTarget = false;
  for (Engine::Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent()) {
    if (t->gameObject() == target) onTarget = true;
  }
  if (!onTarget) {
    return Engine::Outcome::Failure("\"" + std::string(p_objectName) + "\" is covered by \"" +
                                    (hit ? hit->name() : std::string("nothing")) + "\" in " + ActiveScene());
  }
  // Held for a few frames, as a finger is: the button shows its pressed colour.
  impl_->Press(middle);
  for (int i = 0; i < kPressFrames; ++i) Frame();
  impl_->Release(middle);
  Frame();
  return {};
}

void AppSession::Drag(Vector2 p_from, Vector2 p_to, int p_steps) {
  impl_->Press(p_from);
  Frame();
  const int steps = std::max(p_steps, 1);
  for (int i = 1; i <= steps; ++i) {
    const float k = static_cast<float>(i) / static_cast<float>(steps);
    impl_->Move(p_from + (p_to - p_from) * k);
    Frame();
  }
  impl_->Release(p_to);
  Frame();
}

void AppSession::Disconnect() {
  if (!impl_->runtime) return;
  const auto state = Haldor::Network::Client::NetworkController::ConnectionState();
  using State = Haldor::Network::Client::ConnectionState;
  if (Haldor::Network::Client::NetworkController::instance() &&
      (state == State::Connected || state == State::Connecting || state == State::Reconnecting)) {
    Engine::Log::Info("Disconnecting from the console");
    Haldor::Network::Client::NetworkController::Disconnect();
    const double end = impl_->runtime->clock().Now() + kGoodbyeSeconds;
    while (impl_->runtime->clock().Now() < end && !impl_->runtime->HasQuit()) {
      if (impl_->options.manualClock) {
        impl_->runtime->Step(1.0 / 60);
      } else {
        impl_->runtime->Step();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
}

}  // namespace Cli
