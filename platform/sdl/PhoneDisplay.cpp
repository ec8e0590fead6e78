/*
 * Tells a phone's screen by its shape first, then by its shorter side, and last by its diagonal in
 * inches.
 */
#include "platform/sdl/PhoneDisplay.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float kPhoneInches = 8.0f;
constexpr int kPhoneShortSide = 720;

}  // namespace

bool IsPhoneDisplay(int p_width, int p_height, float p_diagonalDpi) {
  if (p_width <= 0 || p_height <= p_width) return false;
  if (std::min(p_width, p_height) <= kPhoneShortSide) return true;
  if (p_diagonalDpi <= 0) return false;
  // 1080 x 2400 at 400 dpi: about 2632 / 400 = 6.6 inches, a phone.
  const float inches = std::hypot(static_cast<float>(p_width), static_cast<float>(p_height)) / p_diagonalDpi;
  return inches < kPhoneInches;
}

bool DisplayIsPhone() {
  SDL_DisplayMode mode{};
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return false;
  float diagonalDpi = 0;
  // Zero means unknown density, leaving only the shorter side to decide.
  if (SDL_GetDisplayDPI(0, &diagonalDpi, nullptr, nullptr) != 0) diagonalDpi = 0;
  return IsPhoneDisplay(mode.w, mode.h, diagonalDpi);
}

}  // namespace Engine
