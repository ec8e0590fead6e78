// World space for scene renderers and cameras: a point of an object's local space through the
// positions, z rotations and scales of the transforms above it (y up; z passes through).
#pragma once

#include "platform/engine/Geometry.h"

namespace Engine {

class Transform;

// p_space nullptr: the point is already in world space.
Vector3 LocalToWorld(const Transform* p_space, Vector3 p_point);

}  // namespace Engine
