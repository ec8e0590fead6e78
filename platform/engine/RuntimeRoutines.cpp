// Running routines: each waits for its instruction and is resumed after the per-frame updates,
// never in the frame in which it began to wait.
#include "platform/engine/Behaviour.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"

namespace Engine {

void Runtime::StartRoutine(const std::shared_ptr<detail::RoutineState>& p_state) {
  // The state is listed before its first step, so a StopRoutinesOf made during that step already
  // finds it.
  routines_.push_back(p_state);
  Resume(p_state);
}

void Runtime::Resume(const std::shared_ptr<detail::RoutineState>& p_state) {
  if (!p_state->handle || p_state->done || p_state->stopped) return;
  // While this flag is set, StopRoutine only marks the state and SweepRoutines keeps it, because
  // destroying a coroutine frame that is still executing is undefined behaviour.
  p_state->running = true;
  p_state->handle.resume();
  p_state->running = false;
  if (p_state->handle.done()) {
    p_state->done = true;
    // The promise lives inside the coroutine frame, so its exception must be read before destroy.
    if (auto error = p_state->handle.promise().exception) Log::Exception(error);
    p_state->handle.destroy();
    p_state->handle = {};
  } else if (p_state->stopped) {
    p_state->handle.destroy();
    p_state->handle = {};
  }
}

void Runtime::StopRoutine(const std::shared_ptr<detail::RoutineState>& p_state) {
  if (p_state->done || p_state->stopped) return;
  p_state->stopped = true;
  // A routine that stops itself finishes its current step; Resume frees it afterwards.
  if (!p_state->running && p_state->handle) {
    p_state->handle.destroy();
    p_state->handle = {};
  }
}

void Runtime::StopRoutinesOf(const Behaviour* p_owner) {
  // By index: destroying a routine's frame may start another routine, which grows the list.
  for (std::size_t i = 0; i < routines_.size(); ++i) {  // NOLINT(modernize-loop-convert)
    auto state = routines_[i];
    if (state->owner == p_owner) StopRoutine(state);
  }
}

void Runtime::RunRoutines() {
  // The count is fixed up front: with three routines listed, a fourth started during the pass
  // waits for a later one, having already run its first step in StartRoutine. Indexes are used
  // because that push_back may reallocate the list.
  const std::size_t count = routines_.size();
  for (std::size_t i = 0; i < count; ++i) {
    auto state = routines_[i];
    // A routine suspended in frame 7 is skipped while frameCount_ is 7 and becomes eligible at 8.
    if (state->done || state->stopped || state->suspendedFrame >= frameCount_) continue;
    if (state->child) {
      if (!state->child->done && !state->child->stopped) continue;
      state->child.reset();
    } else if (state->wait) {
      bool keepWaiting = true;
      try {
        keepWaiting = state->wait->KeepWaiting();
      } catch (const std::exception& e) {
        Log::Exception(e);
        StopRoutine(state);
        continue;
      }
      if (keepWaiting) continue;
      state->wait.reset();
    }
    Resume(state);
  }
  // Finished entries are erased only after the loop, which keeps its indexes valid.
  SweepRoutines();
}

void Runtime::SweepRoutines() {
  std::erase_if(routines_,
                [](const auto& p_state) { return (p_state->done || p_state->stopped) && !p_state->running; });
}

}  // namespace Engine
