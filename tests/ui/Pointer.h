// Pointer gestures for UI tests.
#pragma once

#include "platform/ui/EventSystem.h"

namespace Testing {

inline void Click(Engine::EventSystem& p_events, Engine::Vector2 p_at) {
  p_events.PointerDown(p_at);
  p_events.PointerUp(p_at);
}

}  // namespace Testing
