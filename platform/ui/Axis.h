// One component of a 2D vector by axis number (0: x, 1: y), for code that works the same way
// along either axis (layout groups, scroll views, scroll bars).
#pragma once

#include "platform/engine/Geometry.h"

namespace Engine {

inline float& On(Vector2& p_vector, int p_axis) { return p_axis == 0 ? p_vector.x : p_vector.y; }
inline float On(const Vector2& p_vector, int p_axis) { return p_axis == 0 ? p_vector.x : p_vector.y; }

}  // namespace Engine
