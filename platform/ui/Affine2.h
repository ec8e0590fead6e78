// A 2D affine map (rotation, scale, translation) from a rectangle's local space to its canvas.
#pragma once

#include <cmath>

#include "platform/engine/Geometry.h"

namespace Engine {

struct Affine2 {
  // x' = a x + c y + tx, y' = b x + d y + ty
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  Vector2 Apply(Vector2 p_point) const {
    return {a * p_point.x + c * p_point.y + tx, b * p_point.x + d * p_point.y + ty};
  }
  // This map after p_inner: (this * p_inner)(p) = this(p_inner(p)).
  Affine2 operator*(const Affine2& p_inner) const {
    return {a * p_inner.a + c * p_inner.b, b * p_inner.a + d * p_inner.b,        a * p_inner.c + c * p_inner.d,
            b * p_inner.c + d * p_inner.d, a * p_inner.tx + c * p_inner.ty + tx, b * p_inner.tx + d * p_inner.ty + ty};
  }
  // The inverse map; a degenerate map (scale 0) inverts to one that sends everything to the origin.
  Affine2 Inverse() const {
    const float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Translation, then rotation by p_degrees about z, then scale, applied to a point in that order
  // from the right: T * R * S.
  static Affine2 TRS(Vector2 p_translation, float p_degrees, Vector2 p_scale) {
    const float radians = p_degrees * 3.14159265358979f / 180.0f;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    return {cosine * p_scale.x, sine * p_scale.x, -sine * p_scale.y,
            cosine * p_scale.y, p_translation.x,  p_translation.y};
  }
};

}  // namespace Engine
