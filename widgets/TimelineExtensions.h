// Helpers over the timeline player: whether it is still playing, and a routine that ends when it
// is done. The routine runs on the frame scheduler, so any code can wait on a timeline.
#pragma once

#include "platform/animation/Timeline.h"
#include "platform/engine/Routine.h"

namespace Haldor::Timeline {

// Present, active and enabled, playing, and its time (as a float) below its duration.
bool IsPlaying(const Engine::PlayableDirector* p_director);
// Starts on the frame scheduler a routine that waits frame after frame while the player plays;
// it ends at once when the player is not playing. Empty (with an error line) without a scheduler.
Engine::RoutineHandle WaitForTimelineFinish(Engine::PlayableDirector* p_director);

}  // namespace Haldor::Timeline

namespace Haldor::ExtensionMethods {
using Haldor::Timeline::IsPlaying;
using Haldor::Timeline::WaitForTimelineFinish;
}  // namespace Haldor::ExtensionMethods
