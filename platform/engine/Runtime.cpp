/*
 * Runs the world one frame at a time. Run repeats RunFrame, which sets the pace and calls Step;
 * Step walks the behaviour list once per stage, and a hook that throws is logged without ending
 * the frame. Destroys, scene loads and quits asked for meanwhile are recorded, and EndFrame
 * carries them out once those walks are over. Removed behaviours leave empty slots until
 * CompactBehaviours closes them there, so list indexes hold during a walk.
 */
#include "platform/engine/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "platform/engine/Behaviour.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/RuntimeState.h"
#include "platform/engine/SceneRevision.h"

namespace Engine {
namespace {
Runtime* g_current = nullptr;

template <class F>
void Guarded(F&& p_call) {
  try {
    p_call();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error("Unknown exception in a per-frame hook");
  }
}
}  // namespace

Runtime::Runtime(RuntimeOptions p_options)
    : clock_(p_options.clock ? std::move(p_options.clock) : std::make_unique<RealClock>()),
      prefs_(p_options.prefs ? std::move(p_options.prefs) : MakeMemoryPrefsStore()),
      input_(std::make_unique<InputState>()),
      app_(std::make_unique<AppState>()) {
  if (g_current) Log::Error("A second engine runtime was created; the newest one is current.");
  g_current = this;
  PlayerPrefs::Use(prefs_.get());
  app_->platform = p_options.platform.value_or(DetectPlatform());
  app_->language = p_options.systemLanguage.value_or(DetectSystemLanguage());
  // The default asks the system through a cache timed by this runtime's clock. The raw clock
  // pointer stays valid because clock_ is declared before app_ and so is destroyed after it.
  app_->reachability = p_options.reachability
                           ? std::move(p_options.reachability)
                           : [cache = std::make_shared<ReachabilityCache>(
                                  [] { return ReachabilityFromInterfaces(ListNetworkInterfaces()); },
                                  [clock = clock_.get()] { return clock->Now(); })] { return cache->Get(); };
  app_->urlOpener = p_options.urlOpener ? std::move(p_options.urlOpener) : OpenUrlWithSystem;
  // Both functions must be given; a half-filled opener is replaced whole.
  app_->settingsOpener = p_options.settingsOpener.canOpen && p_options.settingsOpener.open
                             ? std::move(p_options.settingsOpener)
                             : SystemSettingsOpener();
  app_->screenWidth = p_options.screenWidth;
  app_->screenHeight = p_options.screenHeight;

  kept_ = std::make_unique<detail::SceneData>();
  kept_->handle = nextSceneHandle_++;
  kept_->name = "DontDestroyOnLoad";
  // Before the first load, objects go to an untitled scene (tests build objects by hand).
  auto untitled = std::make_unique<detail::SceneData>();
  untitled->handle = nextSceneHandle_++;
  // Moving the unique_ptr into loaded_ does not move the scene itself, so active_ stays valid.
  active_ = untitled.get();
  loaded_.push_back(std::move(untitled));

  startTime_ = clock_->Now();
  frameTime_ = 0;
  // What was kept from another runtime's objects is not this one's.
  MarkSceneChanged();
}

// Teardown comes first, while the preferences and Current() still work for the hooks it sets off.
Runtime::~Runtime() {
  Teardown();
  PlayerPrefs::Use(nullptr);
  if (g_current == this) g_current = nullptr;
}

Runtime* Runtime::Current() { return g_current; }

ManualClock* Runtime::manualClock() const { return dynamic_cast<ManualClock*>(clock_.get()); }

void Runtime::Start() {
  if (build_.empty()) {
    Log::Error("No scene is registered: nothing to start.");
    return;
  }
  LoadNow(0);
}

void Runtime::Step() {
  BeginFrame();
  RunStarts();
  // Testing started_ keeps Update from running before Start on a behaviour added after RunStarts;
  // live_ is tested again in each stage because an earlier one may have changed it.
  ForEachBehaviour([](Behaviour* p_b) {
    if (p_b->live_ && p_b->started_) p_b->Update();
  });
  RunRoutines();
  ForEachBehaviour([](Behaviour* p_b) {
    if (p_b->live_ && p_b->started_) p_b->LateUpdate();
  });
  ForEachBehaviour([](Behaviour* p_b) {
    if (p_b->live_ && p_b->started_) p_b->OnGUI();
  });
  if (draw_) Guarded(draw_);
  EndFrame();
}

void Runtime::Step(double p_seconds) {
  if (ManualClock* manual = manualClock()) {
    manual->Advance(p_seconds);
  } else {
    Log::Error("Runtime::Step(seconds) needs a manual clock; stepping at the real time.");
  }
  Step();
}

void Runtime::RunFrames(int p_frames, double p_secondsPerFrame) {
  for (int i = 0; i < p_frames && !quitDone_; ++i) Step(p_secondsPerFrame);
}

void Runtime::RunFor(double p_seconds, double p_secondsPerFrame) {
  // The small margin absorbs rounding: ten steps of 0.1 add up to 0.9999999999999999, which
  // without it would cost an eleventh frame for one second.
  const double end = clock_->Now() + p_seconds - 1e-9;
  while (!quitDone_ && clock_->Now() < end) Step(p_secondsPerFrame);
}

void Runtime::Run(const std::function<bool()>& p_keepGoing) {
  // Loads the first scene unless a frame has run or a registered scene is already active, so an
  // earlier Start is not repeated.
  if (frameCount_ == 0 && ActiveScene().buildIndex() < 0 && !build_.empty()) Start();
  while (!quitDone_ && (!p_keepGoing || p_keepGoing())) RunFrame();
}

void Runtime::RunFrame() {
  // Taken before Step so that the frame's own work counts towards the period: at 60 frames per
  // second, 5 ms of work leaves about 11.7 ms to wait.
  const double frameStart = clock_->Now();
  // Without a target the loop still paces itself at 60 frames per second rather than spin.
  const int fps = app_->targetFrameRate;
  const double period = 1.0 / (fps > 0 ? fps : 60);
  if (ManualClock* manual = manualClock()) {
    // The wake-ups between frames happen at their moments on the manual clock too.
    double passed = 0;
    // With a 5 ms tick and a 16.7 ms period, this ticks at 5, 10 and 15 ms, and the last 1.7 ms
    // pass below. A tick that would fall on the frame itself is left out.
    while (tickPeriod_ > 0 && passed + tickPeriod_ < period - 1e-9) {
      manual->Advance(tickPeriod_);
      passed += tickPeriod_;
      Tick();
    }
    manual->Advance(period - passed);
    Step();
    return;
  }
  Step();
  WaitForNextFrame(frameStart + period);
}

void Runtime::TickPeriod(double p_seconds) {
  // Zero, negative, infinite and NaN periods all turn the wake-ups off.
  tickPeriod_ = std::isfinite(p_seconds) && p_seconds > 0 ? p_seconds : 0;
  nextTick_ = clock_->Now() + tickPeriod_;
}

void Runtime::Tick() {
  if (quitDone_) return;
  Guarded([&] { ticked_.Invoke(); });
}

void Runtime::WaitForNextFrame(double p_frameEnd) {
  for (;;) {
    const double now = clock_->Now();
    if (now >= p_frameEnd) return;
    if (tickPeriod_ <= 0) {
      std::this_thread::sleep_for(std::chrono::duration<double>(p_frameEnd - now));
      return;
    }
    // A late wake-up (a long frame) starts the grid again from now rather than catch up in a burst.
    if (nextTick_ < now - tickPeriod_) nextTick_ = now;
    // When the frame end comes first, nextTick_ is kept for the next wait, so the grid runs on
    // across frames.
    const double wake = std::min(nextTick_, p_frameEnd);
    if (wake > now) std::this_thread::sleep_for(std::chrono::duration<double>(wake - now));
    if (clock_->Now() >= nextTick_) {
      Tick();
      // Adding to the planned time, not to the current one, keeps small delays from piling up.
      nextTick_ += tickPeriod_;
    }
  }
}

void Runtime::BeginFrame() {
  const double now = clock_->Now() - startTime_;
  // The first frame has no predecessor, so its delta is 0 whatever time passed since construction.
  deltaTime_ = frameCount_ == 0 ? 0.0 : now - frameTime_;
  frameTime_ = now;
  ++frameCount_;

  auto& input = *input_;
  // These three describe a single frame; held carries over.
  input.down.fill(false);
  input.up.fill(false);
  input.pressed.clear();
  while (!input.pending.empty()) {
    auto [key, isDown] = input.pending.front();
    input.pending.pop_front();
    const auto index = static_cast<std::size_t>(key);
    if (index >= InputState::kKeys) continue;
    // Repeats of a key already held are ignored. A press and release queued together set both down
    // and up in this frame, so a quick tap is not lost.
    if (isDown && !input.held[index]) {
      input.down[index] = input.held[index] = true;
      input.pressed.push_back(key);
    }
    if (!isDown && input.held[index]) {
      input.up[index] = true;
      input.held[index] = false;
    }
  }
  DeliverFocus();
}

void Runtime::DeliverFocus() {
  auto& app = *app_;
  while (!app.pendingFocus.empty()) {
    const bool focus = app.pendingFocus.front();
    app.pendingFocus.pop_front();
    // Only real changes are delivered: while focused, a queued false, true gives two calls and a
    // queued true gives none.
    if (focus == app.focused) continue;
    app.focused = focus;
    ForEachBehaviour([focus](Behaviour* p_b) {
      if (p_b->live_) p_b->OnApplicationFocus(focus);
    });
    Guarded([&] { app.focusChanged.Invoke(focus); });
  }
}

void Runtime::RunStarts() {
  ForEachBehaviour([](Behaviour* p_b) {
    if (p_b->live_ && !p_b->started_) {
      // Set before the call, so a Start that throws is not run again next frame.
      p_b->started_ = true;
      p_b->Start();
    }
  });
}

template <class F>
void Runtime::ForEachBehaviour(F&& p_call) {
  // Behaviours added during the walk wait for the next stage; removed ones leave a null slot.
  const std::size_t count = behaviours_.size();
  // Walks by index because a hook may add behaviours and make the vector reallocate, which would
  // invalidate iterators.
  for (std::size_t i = 0; i < count; ++i) {
    Behaviour* behaviour = behaviours_[i];
    if (behaviour && !behaviour->destroyed_) Guarded([&] { p_call(behaviour); });
  }
}

void Runtime::AddBehaviour(Behaviour* p_behaviour) {
  // The slot lets RemoveBehaviour find the entry without a search.
  p_behaviour->slot_ = behaviours_.size();
  behaviours_.push_back(p_behaviour);
  if (building_ > 0) {
    p_behaviour->wakePending_ = true;
    pendingWake_.emplace_back(p_behaviour);
  }
}

void Runtime::RemoveBehaviour(Behaviour* p_behaviour) {
  const std::size_t slot = p_behaviour->slot_;
  // The entry must still be this behaviour, so removing it twice, or after the list was cleared,
  // does nothing.
  if (slot < behaviours_.size() && behaviours_[slot] == p_behaviour) {
    behaviours_[slot] = nullptr;
    behavioursDirty_ = true;
  }
}

void Runtime::CompactBehaviours() {
  if (!behavioursDirty_) return;
  std::erase(behaviours_, nullptr);
  // Erasing shifts later entries: in [A, null, B], B moves from slot 2 to 1. Must not run during a
  // walk, which relies on fixed indexes.
  for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->slot_ = i;
  behavioursDirty_ = false;
}

void Runtime::ScheduleDestroy(Object* p_object) {
  if (p_object->destroyPending_) return;
  p_object->destroyPending_ = true;
  destroyQueue_.emplace_back(p_object);
}

void Runtime::ProcessDestroys() {
  // OnDestroy may destroy more: keep going until the queue stays empty.
  while (!destroyQueue_.empty()) {
    // The batch is moved out first because DestroyNow may append to destroyQueue_ during the loop.
    auto batch = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& object : batch) {
      // An object may have gone earlier in the same batch, hence the check.
      if (Object* alive = object.Get()) alive->DestroyNow();
    }
  }
}

void Runtime::EndFrame() {
  ProcessDestroys();
  if (pendingLoad_) {
    const int index = *pendingLoad_;
    // Cleared before loading, so a load requested while the new scene is set up is kept for the
    // next frame.
    pendingLoad_.reset();
    LoadNow(index);
  }
  if (quitRequested_ && !quitDone_) DeliverQuit();
  // Takes what the load or the quit hooks queued, before the list is compacted.
  ProcessDestroys();
  CompactBehaviours();
}

void Runtime::DeliverQuit() {
  ForEachBehaviour([](Behaviour* p_b) {
    // started_ is not required: a behaviour woken by a load in this same EndFrame hears of the
    // quit before its Start.
    if (p_b->awoken_ && p_b->gameObject()->activeInHierarchy()) p_b->OnApplicationQuit();
  });
  quitDone_ = true;
}

void Runtime::Teardown() {
  MarkSceneChanged();
  ProcessDestroys();
  // Everything left ends now, the active scene first, then the kept objects.
  auto destroyRoots = [](detail::SceneData& p_scene) {
    // Looks at the list afresh on each pass, since destroying a root takes its objects out; the
    // loop ends only because DestroyNow does so at once.
    while (!p_scene.objects.empty()) {
      GameObject* root = p_scene.objects.back()->transform()->root()->gameObject();
      root->DestroyNow();
    }
  };
  for (auto& scene : loaded_) destroyRoots(*scene);
  destroyRoots(*kept_);
  for (auto& state : routines_) {
    state->stopped = true;
    // A coroutine handle does not free its frame by itself. The entry in routines_ keeps the state
    // alive while the frame, whose promise shares it, is destroyed; the handle is then emptied so
    // that it cannot be destroyed twice.
    if (state->handle) state->handle.destroy();
    state->handle = {};
  }
  routines_.clear();
  assets_.clear();
  behaviours_.clear();
}

}  // namespace Engine
