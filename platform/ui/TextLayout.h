// Breaking and placing a text in a rectangle with the backend's metrics: wrapping where ICU's
// line breaks for the text's language allow (at spaces, between Chinese words, between Japanese
// phrases) with no lone last word, hard line breaks, alignment, line spacing, vertical
// truncation and best fit. All in pixels.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Geometry.h"
#include "platform/ui/TextMetrics.h"

namespace Engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

struct TextSettings {
  FontSpec font;  // pixelSize: the size without best fit
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.0f;
  bool bestFit = false;
  int bestFitMinPixels = 10;
  int bestFitMaxPixels = 40;
  bool rightToLeft = false;  // mirrors the horizontal alignment
  std::string
      language;  // the text's language as a BCP 47 code as an ICU locale ("de", "ja", "zh_Hans"): its line breaks
  friend bool operator==(const TextSettings&, const TextSettings&) = default;
};

struct TextLine {
  std::string text;
  Rect box;  // pixels, top-left origin: left, top, advance width, line height
};

struct TextLayoutResult {
  std::vector<TextLine> lines;
  int pixelSize = 0;  // after best fit
  float width = 0;    // widest line
  float height = 0;   // all lines, before truncation
};

// Code point of a UTF-8 sequence at p_at, advancing p_at; bad bytes read as U+FFFD one by one.
char32_t NextCodePoint(std::string_view p_utf8, std::size_t& p_at);
bool IsCjk(char32_t p_code);

// The lines of p_text for a rectangle; p_rect's size bounds wrapping and truncation.
TextLayoutResult LayoutText(ITextMetrics& p_metrics, std::string_view p_text, const TextSettings& p_settings,
                            const Rect& p_rect);

}  // namespace Engine
