/*
 * Holds the timed waits and the steps a routine takes at each co_await. The awaiters write what
 * the routine waits for, and the frame it stopped in, into its shared RoutineState. Ownership of a
 * coroutine moves from Routine to that state when a parent awaits it, so just one of them destroys
 * it.
 */
#include "platform/engine/Routine.h"

#include "platform/engine/Runtime.h"

namespace Engine {

void WaitForSeconds::Begin() {
  const Runtime* runtime = Runtime::Current();
  // Frame time stands still within a frame, so waits begun in the same frame count from the same
  // moment: 0.5 s begun at 2.0 ends at 2.5.
  end = (runtime ? runtime->frameTime() : 0) + seconds;
}

bool WaitForSeconds::KeepWaiting() {
  const Runtime* runtime = Runtime::Current();
  return runtime && runtime->frameTime() < end;
}

void WaitForSecondsRealtime::Begin() {
  const Runtime* runtime = Runtime::Current();
  // The clock is read directly, so time already spent inside the current frame counts too.
  end = (runtime ? runtime->clock().Now() : 0) + seconds;
}

bool WaitForSecondsRealtime::KeepWaiting() {
  const Runtime* runtime = Runtime::Current();
  return runtime && runtime->clock().Now() < end;
}

bool RoutineHandle::IsRunning() const {
  auto state = state_.lock();
  return state && !state->done && !state->stopped;
}

Routine& Routine::operator=(Routine&& p_other) noexcept {
  if (this != &p_other) {
    // The coroutine held so far is destroyed first, or its frame would leak.
    if (handle_) handle_.destroy();
    handle_ = std::exchange(p_other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

namespace detail {

void WaitAwaiter::await_suspend(Routine::Handle p_handle) {
  auto& state = *p_handle.promise().state;
  if (instruction) instruction->Begin();
  state.wait = instruction;
  const Runtime* runtime = Runtime::Current();
  state.suspendedFrame = runtime ? runtime->frameCount() : 0;
}

void ChildAwaiter::await_suspend(Routine::Handle p_handle) {
  auto& state = *p_handle.promise().state;
  state.child = child;
  const Runtime* runtime = Runtime::Current();
  state.suspendedFrame = runtime ? runtime->frameCount() : 0;
}

}  // namespace detail

detail::ChildAwaiter Routine::promise_type::await_transform(Routine p_child) {
  // Release empties p_child, whose destructor would otherwise destroy the coroutine the state now
  // refers to.
  Routine::Handle handle = p_child.Release();
  if (!handle) return {};
  auto child = handle.promise().state;
  child->handle = handle;
  child->owner = state->owner;
  // The child runs its first step now, on the same owner, while this routine is still running:
  // if it ends at once, the parent goes on without waiting a frame.
  if (Runtime* runtime = Runtime::Current(); runtime && state->owner) {
    runtime->StartRoutine(child);
  } else {
    // Destroying the coroutine also destroys its promise and the promise's reference to the state;
    // the local child pointer keeps the state alive for the next two lines. Marked as stopped, it
    // makes await_ready true, so the parent goes on at once.
    handle.destroy();
    child->handle = {};
    child->stopped = true;
  }
  return {child};
}

detail::ChildAwaiter Routine::promise_type::await_transform(const RoutineHandle& p_started) {
  // If the routine's state is already gone, Lock gives null and the parent does not suspend.
  return {p_started.Lock()};
}

}  // namespace Engine
