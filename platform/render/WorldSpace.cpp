/*
 * Climbs from the point's own transform to the root, turning it into each parent's space by scale,
 * then rotation, then position.
 */
#include "platform/render/WorldSpace.h"

#include <cmath>

#include "platform/engine/Transform.h"

namespace Engine {

Vector3 LocalToWorld(const Transform* p_space, Vector3 p_point) {
  Vector3 at = p_point;
  for (const Transform* node = p_space; node; node = node->parent()) {
    const Vector3 scale = node->localScale();
    const float radians = node->localEulerAngles().z * 3.14159265358979f / 180.0f;
    const float x = at.x * scale.x, y = at.y * scale.y;
    const Vector3 offset = node->localPosition();
    // Scale 2, 90 degrees and position (5, 0) take (1, 0) to (2, 0), (0, 2) and (5, 2).
    at = {x * std::cos(radians) - y * std::sin(radians) + offset.x,
          x * std::sin(radians) + y * std::cos(radians) + offset.y, at.z * scale.z + offset.z};
  }
  return at;
}

}  // namespace Engine
