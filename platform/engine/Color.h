// A colour as four channels in 0..1 (red, green, blue, opacity), the engine's colour for the UI,
// materials and renderers.
#pragma once

#include <algorithm>
#include <cstdint>

namespace Engine {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;

  friend bool operator==(const Color&, const Color&) = default;
  // Channel by channel, as a tint multiplies a colour.
  friend Color operator*(const Color& p_x, const Color& p_y) {
    return {p_x.r * p_y.r, p_x.g * p_y.g, p_x.b * p_y.b, p_x.a * p_y.a};
  }
  Color WithAlpha(float p_alpha) const { return {r, g, b, p_alpha}; }

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  // "#RRGGBB" written as 0xRRGGBB, opaque.
  static constexpr Color FromRgb(std::uint32_t p_rgb, float p_alpha = 1.0f) {
    return {static_cast<float>((p_rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((p_rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(p_rgb & 0xFF) / 255.0f, p_alpha};
  }
  static Color Lerp(const Color& p_from, const Color& p_to, float p_t) {
    const float t = std::clamp(p_t, 0.0f, 1.0f);
    return {p_from.r + (p_to.r - p_from.r) * t, p_from.g + (p_to.g - p_from.g) * t, p_from.b + (p_to.b - p_from.b) * t,
            p_from.a + (p_to.a - p_from.a) * t};
  }
  // One channel as a byte, rounded, clamped to 0..255.
  static std::uint8_t ToByte(float p_channel) {
    // NOLINTNEXTLINE(bugprone-incorrect-roundings): clamped to 0..1, where a half added and cut rounds half up
    return static_cast<std::uint8_t>(std::clamp(p_channel, 0.0f, 1.0f) * 255.0f + 0.5f);
  }
};

}  // namespace Engine
