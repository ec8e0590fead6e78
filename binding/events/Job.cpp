/*
 * Implements the actions that pass a job's call or a frame update on to an event's Raise().
 */
#include "binding/events/Job.h"

#include "binding/events/GameEventRaisers.h"

namespace Haldor::Event {

void JobRaiseGameEvent::Do() {
  if (GameEvent* event = gameEvent.Get()) event->Raise();
}

}  // namespace Haldor::Event

void GameEventRaiseJob::Do() {
  if (Haldor::Event::GameEvent* event = GameEvent.Get()) event->Raise();
}

void GameEventRaiseN::Update() {
  if (Iteration <= 0) return;
  Do();
  // Counts down even when no event is set; from 2, two updates call Do() and the third returns
  // early.
  --Iteration;
}

void GameEventRaiseUpdate::Update() {
  if (Haldor::Event::GameEvent* event = GameEventUpdate.Get()) event->Raise();
}
