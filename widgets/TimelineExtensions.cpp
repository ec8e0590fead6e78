/*
 * A coroutine re-tests the playing condition once a frame, so stopping, disabling or reaching the
 * end all finish the wait.
 */
#include "widgets/TimelineExtensions.h"

#include "app/BehaviourManager.h"
#include "platform/engine/Log.h"

namespace Haldor::Timeline {

namespace {
// Holds the player by handle: a player destroyed while waited on ends the wait.
Engine::Routine WaitWhilePlaying(Engine::Ref<Engine::PlayableDirector> p_director) {
  while (IsPlaying(p_director.Get())) co_await Engine::NextFrame{};
}
}  // namespace

bool IsPlaying(const Engine::PlayableDirector* p_director) {
  // Rounding to float absorbs tiny shortfalls: time 4.99999999 against duration 5.0 compares
  // equal, so it counts as finished.
  return p_director && p_director->isActiveAndEnabled() && p_director->state() == Engine::PlayState::Playing &&
         static_cast<float>(p_director->time()) < static_cast<float>(p_director->duration());
}

Engine::RoutineHandle WaitForTimelineFinish(Engine::PlayableDirector* p_director) {
  BehaviourManager* scheduler = BehaviourManager::Instance();
  if (!scheduler) {
    Engine::Log::Error("[ExtensionMethods] WaitForTimelineFinish: no frame scheduler.");
    return {};
  }
  // The raw pointer becomes a Ref here, before the first frame wait; null simply ends the routine.
  return scheduler->StartCoroutine(WaitWhilePlaying(p_director));
}

}  // namespace Haldor::Timeline
