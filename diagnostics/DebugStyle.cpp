/*
 * Turns fractions of the screen into whole pixels for text areas and font sizes, and writes a
 * style's settings into its GUI style. The policy, chosen at compile time, decides whether an area
 * is computed at each call or kept.
 */
#include "diagnostics/DebugStyle.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Screen.h"

namespace {
float Pixels(float p_fraction, int p_side) {
  return std::floor(std::clamp(p_fraction, 0.0f, 1.0f) * static_cast<float>(p_side));
}
}  // namespace

template <AnchorsRectPolicy Policy>
Engine::Rect BasicAnchors2D<Policy>::Rect() {
  const int width = Engine::Screen::width(), height = Engine::Screen::height();
  const Engine::Vector2 resolution{static_cast<float>(width), static_cast<float>(height)};
  // While the resolution stays the same, changes to the fractions have no effect on the kept
  // rectangle.
  if (Policy == AnchorsRectPolicy::KeptUntilResize && resolution == lastResolution) return rect;
  const Engine::Rect computed{Pixels(MinX, width), Pixels(MinY, height), Pixels(MaxX - MinX, width),
                              Pixels(MaxY - MinY, height)};
  if (Policy == AnchorsRectPolicy::KeptUntilResize) {
    rect = computed;
    lastResolution = resolution;
  }
  return computed;
}

template <AnchorsRectPolicy Policy>
int BasicDebugStyle<Policy>::FontSize() const {
  // On a 1920 x 1080 screen 0.05 gives 54 pixels, and 1 gives 1080, not one pixel.
  float size = fontSize;
  if (size > 0 && size <= 1) size *= static_cast<float>(std::min(Engine::Screen::width(), Engine::Screen::height()));
  return static_cast<int>(std::floor(size));
}

template <AnchorsRectPolicy Policy>
const Engine::GUIStyle& BasicDebugStyle<Policy>::GUIStyle() {
  // Rewritten at each call, so changed fields and a new screen size take effect.
  style.fontSize = FontSize();
  style.normal.textColor = FontColor;
  style.alignment = Align;
  style.clipping = Clipping;
  return style;
}

// The header declares these instances extern; a further policy needs its lines in both places.
template struct BasicAnchors2D<AnchorsRectPolicy::EveryCall>;
template struct BasicAnchors2D<AnchorsRectPolicy::KeptUntilResize>;
template struct BasicDebugStyle<AnchorsRectPolicy::EveryCall>;
template struct BasicDebugStyle<AnchorsRectPolicy::KeptUntilResize>;
