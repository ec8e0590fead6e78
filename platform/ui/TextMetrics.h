// What the UI layer needs to know about fonts to break and place text, implemented by the
// drawing backend with the same fonts it draws with, so that what is measured is what is drawn.
#pragma once

#include <string>
#include <string_view>

namespace Engine {

// The face for Latin scripts that texts use unless they name another.
inline constexpr const char* kUiFontFamily = "Inter";

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// The face used for Chinese and Japanese characters: they share code points but not glyph shapes.
enum class CjkFace { Japanese, SimplifiedChinese, TraditionalChinese };

struct FontSpec {
  std::string family = kUiFontFamily;
  int pixelSize = 14;
  FontStyle style = FontStyle::Normal;
  CjkFace cjkFace = CjkFace::Japanese;
  friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

class ITextMetrics {
 public:
  virtual ~ITextMetrics() = default;
  // Advance width in pixels of a run of UTF-8 text on one line.
  virtual float Width(const FontSpec& p_font, std::string_view p_utf8) = 0;
  // Distance in pixels between the baselines of two lines at line spacing 1.
  virtual float LineHeight(const FontSpec& p_font) = 0;
};

}  // namespace Engine
