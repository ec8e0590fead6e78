// The text style of the debug overlay and of the version line: alignment, clipping, a font size
// in pixels or as a fraction of the smaller screen side, a colour and a screen area given as
// fractions (Anchors2D). The overlay keeps its area's rectangle until the screen size changes;
// the version line computes it at every call, hence the two policies.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Geometry.h"
#include "platform/ui/ImmediateGui.h"

enum class AnchorsRectPolicy { EveryCall, KeptUntilResize };

template <AnchorsRectPolicy Policy>
struct BasicAnchors2D {
  float MinX = 0;
  float MaxX = 1;
  float MinY = 0;
  float MaxY = 1;
  Engine::Vector2 lastResolution{};
  Engine::Rect rect{};

  // In screen pixels: each fraction (and each span) clamped to 0..1, times the screen side, floored.
  Engine::Rect Rect();
};

template <AnchorsRectPolicy Policy>
struct BasicDebugStyle {
  using Anchors2D = BasicAnchors2D<Policy>;

  Engine::TextAnchor Align = Engine::TextAnchor::UpperLeft;
  Engine::TextClipping Clipping = Engine::TextClipping::Overflow;
  // Pixels above 1; above 0 and up to 1, a fraction of the smaller screen side.
  float fontSize = 15;
  Engine::Color FontColor = Engine::Color::white();
  Anchors2D Anchors;
  Engine::GUIStyle style;

  int FontSize() const;
  // The style with the size, colour, alignment and clipping written in.
  const Engine::GUIStyle& GUIStyle();
};

extern template struct BasicAnchors2D<AnchorsRectPolicy::EveryCall>;
extern template struct BasicAnchors2D<AnchorsRectPolicy::KeptUntilResize>;
extern template struct BasicDebugStyle<AnchorsRectPolicy::EveryCall>;
extern template struct BasicDebugStyle<AnchorsRectPolicy::KeptUntilResize>;
