/*
 * Moves a component through its hooks and ties its coroutines to it. RefreshLife compares the
 * state the object should be in with live_ and calls the hooks that close the gap, while
 * destruction runs Disable, then Finish, then Detach. Each flag is set before its hook is called,
 * so a hook that re-enters this code sees the new state. Routines are handed to the current
 * Runtime with this behaviour as owner, which is how they are stopped together.
 */
#include "platform/engine/Behaviour.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRevision.h"

namespace Engine {

template <class Hook>
void Behaviour::Call(Hook p_hook, const char* p_name) {
  try {
    p_hook();
  } catch (const std::exception& e) {
    Log::Exception(e);
  } catch (...) {
    Log::Error(std::string("Unknown exception in ") + p_name + " of " + name());
  }
}

Behaviour::~Behaviour() {
  // Finish already unregistered a behaviour with destroyed_ set; this covers one freed without
  // going through it.
  if (Runtime* runtime = Runtime::Current(); runtime && !destroyed_) {
    runtime->StopRoutinesOf(this);
    runtime->RemoveBehaviour(this);
  }
}

void Behaviour::enabled(bool p_enabled) {
  if (enabled_ == p_enabled) return;
  enabled_ = p_enabled;
  MarkSceneChanged();
  RefreshLife();
}

void Behaviour::RefreshLife() {
  if (destroyed_ || wakePending_) return;
  const bool active = gameObject()->activeInHierarchy();
  if (active && !awoken_) {
    // Set first, so an Awake that changes enabled and comes back here does not run twice.
    awoken_ = true;
    Call([this] { Awake(); }, "Awake");
    if (destroyed_) return;
  }
  // Read after Awake, so a behaviour that disables itself there gets no OnEnable.
  const bool wanted = active && enabled_ && awoken_;
  if (wanted && !live_) {
    live_ = true;
    MarkSceneChanged();
    Call([this] { OnEnable(); }, "OnEnable");
  } else if (!wanted && live_) {
    live_ = false;
    MarkSceneChanged();
    Call([this] { OnDisable(); }, "OnDisable");
  }
  // Routines belong to an active object: deactivating it stops them; disabling does not.
  if (!active) StopAllCoroutines();
}

void Behaviour::Disable() {
  if (live_) {
    live_ = false;
    MarkSceneChanged();
    Call([this] { OnDisable(); }, "OnDisable");
  }
  StopAllCoroutines();
}

void Behaviour::Finish() {
  if (destroyed_) return;
  destroyed_ = true;
  // An object that was never active had no Awake, so it gets no OnDestroy either.
  if (awoken_) Call([this] { OnDestroy(); }, "OnDestroy");
  if (Runtime* runtime = Runtime::Current()) {
    runtime->StopRoutinesOf(this);
    runtime->RemoveBehaviour(this);
  }
}

void Behaviour::DestroyNow() {
  if (destroyed_) return;
  Disable();
  Finish();
  gameObject()->Detach(this);  // frees this behaviour: nothing may follow
}

RoutineHandle Behaviour::StartCoroutine(Routine p_routine) {
  // From here the raw handle is this method's to destroy or pass on, hence the destroy on the
  // failure path.
  Routine::Handle handle = p_routine.Release();
  if (!handle) return {};
  Runtime* runtime = Runtime::Current();
  if (!runtime || destroyed_ || !gameObject()->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    handle.destroy();
    return {};
  }
  auto state = handle.promise().state;
  state->handle = handle;
  state->owner = this;
  runtime->StartRoutine(state);
  return RoutineHandle(state);
}

void Behaviour::StopCoroutine(const RoutineHandle& p_routine) {
  auto state = p_routine.Lock();
  // A routine started by another behaviour is ignored.
  if (!state || state->owner != this) return;
  if (Runtime* runtime = Runtime::Current()) runtime->StopRoutine(state);
}

void Behaviour::StopAllCoroutines() {
  if (Runtime* runtime = Runtime::Current()) runtime->StopRoutinesOf(this);
}

}  // namespace Engine
