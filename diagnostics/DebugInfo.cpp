/*
 * Builds the overlay's text styles from colour, anchor and format, with a fixed size of 15.
 */
#include "diagnostics/DebugInfo.h"

DebugInfo::DebugStyle DebugInfo::Style(Engine::Color p_color, Engine::TextAnchor p_align, std::string p_format) {
  DebugStyle style;
  style.FontColor = p_color;
  style.Align = p_align;
  style.fontSize = 15;
  style.StringFormat = std::move(p_format);
  return style;
}
