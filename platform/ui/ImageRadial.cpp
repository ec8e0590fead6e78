// Radial fills: the part of the rectangle swept by a ray turning about a centre (the rectangle's
// centre, the middle of an edge or a corner), drawn as a fan of narrow triangles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace Engine {

namespace {

constexpr float kPi = 3.14159265358979f;

struct Sweep {
  Vector2 centre;   // in the unit square, y up
  float start = 0;  // radians
  float delta = 0;  // radians, negative clockwise
};

Sweep SweepFor(Image::FillMethod p_method, int p_origin, bool p_clockwise, float p_amount) {
  const float sign = p_clockwise ? -1.0f : 1.0f;
  const int origin = std::clamp(p_origin, 0, 3);
  if (p_method == Image::FillMethod::Radial90) {
    static const Vector2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static const float inward[4] = {45, -45, -135, 135};
    const float middle = inward[origin] * kPi / 180;
    return {corners[origin], middle - sign * kPi / 4, sign * kPi / 2 * p_amount};
  }
  if (p_method == Image::FillMethod::Radial180) {
    static const Vector2 edges[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static const float inward[4] = {90, 0, -90, 180};
    const float middle = inward[origin] * kPi / 180;
    return {edges[origin], middle - sign * kPi / 2, sign * kPi * p_amount};
  }
  static const float starts[4] = {-90, 0, 90, 180};
  return {{0.5f, 0.5f}, starts[origin] * kPi / 180, sign * 2 * kPi * p_amount};
}

// Where a ray from a point inside the unit square leaves it.
Vector2 Exit(Vector2 p_from, float p_angle) {
  const float dx = std::cos(p_angle), dy = std::sin(p_angle);
  float t = 1e9f;
  if (dx > 1e-6f) t = std::min(t, (1 - p_from.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -p_from.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1 - p_from.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -p_from.y / dy);
  return {p_from.x + dx * t, p_from.y + dy * t};
}

}  // namespace

void Image::PopulateRadial(DrawContext& p_context, const Color& p_color) const {
  const Sweep sweep = SweepFor(fillMethod_, fillOrigin_, fillClockwise_, fillAmount_);
  // Boundary points at the start, at every corner the sweep passes, and at the end.
  std::vector<float> angles{sweep.start};
  for (const Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    const Vector2 away = corner - sweep.centre;
    if (away.magnitude() < 1e-6f) continue;
    float relative = std::atan2(away.y, away.x) - sweep.start;
    // Bring the corner's angle into the sweep's direction, one turn at most.
    if (sweep.delta >= 0) {
      while (relative < 0) relative += 2 * kPi;
      while (relative >= 2 * kPi) relative -= 2 * kPi;
      if (relative > 0 && relative < sweep.delta) angles.push_back(sweep.start + relative);
    } else {
      while (relative > 0) relative -= 2 * kPi;
      while (relative <= -2 * kPi) relative += 2 * kPi;
      if (relative < 0 && relative > sweep.delta) angles.push_back(sweep.start + relative);
    }
  }
  // Also a boundary every sixteenth of a turn: a fill that moves on changes only the last
  // narrow triangles, so only their pixels are drawn again.
  constexpr float kStep = 2 * kPi / 16;
  for (float turned = kStep; turned < std::abs(sweep.delta) - 1e-4f; turned += kStep) {
    angles.push_back(sweep.start + (sweep.delta >= 0 ? turned : -turned));
  }
  if (sweep.delta >= 0) {
    std::sort(angles.begin() + 1, angles.end());
  } else {
    std::sort(angles.begin() + 1, angles.end(), std::greater<>());
  }
  // A corner on a step's boundary would give an empty triangle.
  angles.erase(
      std::unique(angles.begin(), angles.end(), [](float p_a, float p_b) { return std::abs(p_a - p_b) < 1e-4f; }),
      angles.end());
  angles.push_back(sweep.start + sweep.delta);

  const Sprite* shown = sprite();
  const Texture* texture = shown ? shown->texture() : nullptr;
  const Rect uv = texture ? shown->uv() : Rect{0, 0, 1, 1};
  const Rect& target = p_context.pixelRect;
  auto vertex = [&](Vector2 p_unit) {
    // Unit square is y up; pixels and texture coordinates run downwards.
    return DrawVertex{{target.x + p_unit.x * target.width, target.y + (1 - p_unit.y) * target.height},
                      p_color,
                      {uv.x + p_unit.x * uv.width, uv.y + (1 - p_unit.y) * uv.height}};
  };
  // A picture with a transparent middle (a ring) is swept from the edge of its hole, not from
  // the centre: the part left out lies inside the hole and shows nothing, and in software each
  // pixel a triangle covers costs, seen or not. Only about the centre of the whole picture.
  const bool whole = uv.x == 0 && uv.y == 0 && uv.width == 1 && uv.height == 1;
  const float hole = texture && whole && fillMethod_ == FillMethod::Radial360 ? texture->TransparentCentre() : 0.0f;
  auto inner = [&](float p_angle) {
    return Vector2{sweep.centre.x + std::cos(p_angle) * hole, sweep.centre.y + std::sin(p_angle) * hole};
  };
  DrawCommand& command = p_context.Add(DrawOp::Triangles, target, p_color);
  command.texture = texture;
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    if (hole > 0) {
      const DrawVertex in0 = vertex(inner(angles[i])), in1 = vertex(inner(angles[i + 1]));
      const DrawVertex out0 = vertex(Exit(sweep.centre, angles[i])), out1 = vertex(Exit(sweep.centre, angles[i + 1]));
      for (const DrawVertex& corner : {in0, out0, out1, in0, out1, in1}) command.vertices.push_back(corner);
      continue;
    }
    command.vertices.push_back(vertex(sweep.centre));
    command.vertices.push_back(vertex(Exit(sweep.centre, angles[i])));
    command.vertices.push_back(vertex(Exit(sweep.centre, angles[i + 1])));
  }
}

}  // namespace Engine
