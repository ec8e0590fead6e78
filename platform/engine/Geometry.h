// Small value types of positions and rectangles: 2-, 3- and 4-component vectors and an axis-
// aligned rectangle (x, y is its lower corner in a y-up space, or its top-left in pixels).
#pragma once

#include <algorithm>
#include <cmath>

namespace Engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  friend bool operator==(const Vector2&, const Vector2&) = default;
  friend Vector2 operator+(Vector2 p_a, Vector2 p_b) { return {p_a.x + p_b.x, p_a.y + p_b.y}; }
  friend Vector2 operator-(Vector2 p_a, Vector2 p_b) { return {p_a.x - p_b.x, p_a.y - p_b.y}; }
  friend Vector2 operator*(Vector2 p_a, float p_k) { return {p_a.x * p_k, p_a.y * p_k}; }
  friend Vector2 operator/(Vector2 p_a, float p_k) { return {p_a.x / p_k, p_a.y / p_k}; }
  Vector2& operator+=(Vector2 p_b) { return *this = *this + p_b; }
  Vector2& operator-=(Vector2 p_b) { return *this = *this - p_b; }
  float magnitude() const { return std::sqrt(x * x + y * y); }
  // Component by component.
  static Vector2 Scale(Vector2 p_a, Vector2 p_b) { return {p_a.x * p_b.x, p_a.y * p_b.y}; }
  static Vector2 Lerp(Vector2 p_a, Vector2 p_b, float p_t) { return p_a + (p_b - p_a) * p_t; }
  static float Distance(Vector2 p_a, Vector2 p_b) { return (p_a - p_b).magnitude(); }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  friend bool operator==(const Vector3&, const Vector3&) = default;
  friend Vector3 operator+(Vector3 p_a, Vector3 p_b) { return {p_a.x + p_b.x, p_a.y + p_b.y, p_a.z + p_b.z}; }
  friend Vector3 operator-(Vector3 p_a, Vector3 p_b) { return {p_a.x - p_b.x, p_a.y - p_b.y, p_a.z - p_b.z}; }
  friend Vector3 operator*(Vector3 p_a, float p_k) { return {p_a.x * p_k, p_a.y * p_k, p_a.z * p_k}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

// Borders and paddings: x = left, y = bottom, z = right, w = top.
struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
  friend bool operator==(const Vector4&, const Vector4&) = default;
};

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  friend bool operator==(const Rect&, const Rect&) = default;
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 position() const { return {x, y}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included at the lower corner, excluded at the upper one, so that neighbours never
  // both contain a point.
  bool Contains(Vector2 p_point) const {
    return p_point.x >= x && p_point.x < x + width && p_point.y >= y && p_point.y < y + height;
  }
  // The overlap of two rectangles; empty (zero size) when they do not meet.
  static Rect Intersect(const Rect& p_a, const Rect& p_b) {
    const float left = std::max(p_a.x, p_b.x);
    const float bottom = std::max(p_a.y, p_b.y);
    const float right = std::min(p_a.xMax(), p_b.xMax());
    const float top = std::min(p_a.yMax(), p_b.yMax());
    if (right <= left || top <= bottom) return {left, bottom, 0, 0};
    return {left, bottom, right - left, top - bottom};
  }
};

}  // namespace Engine
