// A text element: a string in a font, size and style, aligned, wrapped or overflowing, with
// best fit and line spacing, drawn one command per line. Its layout is kept until the string,
// the settings or the rectangle change, so an unchanged text costs one comparison a frame.
#pragma once

#include <string>

#include "platform/engine/Object.h"
#include "platform/localization/TextTarget.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutRevision.h"
#include "platform/ui/TextLayout.h"

namespace Engine {

// A localized text component shows its term here, through the localization's text target.
class Text : public Graphic, public Localization::ITextTarget {
 public:
  const std::string& text() const { return text_; }
  void text(std::string p_text) { SetLayoutValue(text_, std::move(p_text)); }
  void SetLocalizedText(const std::string& p_text) override;
  Font* font() const { return font_.Get(); }
  void font(Font* p_font) {
    if (font_.Get() == p_font) return;
    font_ = p_font;
    MarkLayoutChanged();
  }
  // In canvas units.
  int fontSize() const { return fontSize_; }
  void fontSize(int p_size) { SetLayoutValue(fontSize_, p_size); }
  FontStyle fontStyle() const { return fontStyle_; }
  void fontStyle(FontStyle p_style) { SetLayoutValue(fontStyle_, p_style); }
  TextAnchor alignment() const { return alignment_; }
  void alignment(TextAnchor p_alignment) { SetLayoutValue(alignment_, p_alignment); }
  HorizontalWrapMode horizontalOverflow() const { return horizontal_; }
  void horizontalOverflow(HorizontalWrapMode p_mode) { SetLayoutValue(horizontal_, p_mode); }
  VerticalWrapMode verticalOverflow() const { return vertical_; }
  void verticalOverflow(VerticalWrapMode p_mode) { SetLayoutValue(vertical_, p_mode); }
  bool resizeTextForBestFit() const { return bestFit_; }
  void resizeTextForBestFit(bool p_value) { SetLayoutValue(bestFit_, p_value); }
  int resizeTextMinSize() const { return bestFitMin_; }
  void resizeTextMinSize(int p_size) { SetLayoutValue(bestFitMin_, p_size); }
  int resizeTextMaxSize() const { return bestFitMax_; }
  void resizeTextMaxSize(int p_size) { SetLayoutValue(bestFitMax_, p_size); }
  float lineSpacing() const { return lineSpacing_; }
  void lineSpacing(float p_spacing) { SetLayoutValue(lineSpacing_, p_spacing); }
  bool rightToLeft() const { return rightToLeft_; }
  void rightToLeft(bool p_value) { SetLayoutValue(rightToLeft_, p_value); }

  // The face every text, localized or not, uses for Chinese and Japanese (they share code
  // points, not glyph shapes): that of the current language when it is one of the three, else
  // the last one (set, or followed), Japanese at first.
  static CjkFace cjkFace();
  static void cjkFace(CjkFace p_face);
  // The locale of the current language's line breaks ("de", "ja", "zh_Hans").
  static std::string lineBreakLanguage();

  // The settings in pixels for a canvas scale.
  TextSettings SettingsFor(float p_scaleFactor) const;
  // Size the text wants, in canvas units: unwrapped width; height when wrapped at p_width.
  float PreferredWidth(ITextMetrics& p_metrics) const;
  float PreferredHeight(ITextMetrics& p_metrics, float p_width) const;
  // The layout last drawn (empty before the first draw).
  const TextLayoutResult& lastLayout() const { return cache_.result; }
  // Counts the layouts made by every text, for tests and benchmarks of the cache.
  static long long LayoutCount();

  void OnPopulate(DrawContext& p_context) const override;

 private:
  struct Cache {
    std::string text;
    TextSettings settings;
    Rect rect;
    TextLayoutResult result;
    bool valid = false;
  };

  // The last preferred sizes asked, kept while the string and settings stay.
  struct Preferred {
    std::string text;
    TextSettings settings;
    float forWidth = -1;
    float value = 0;
    bool valid = false;
  };
  static bool Cached(const Preferred& p_entry, const std::string& p_text, const TextSettings& p_settings,
                     float p_forWidth);

  std::string text_;
  Ref<Font> font_;
  int fontSize_ = 14;
  FontStyle fontStyle_ = FontStyle::Normal;
  TextAnchor alignment_ = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontal_ = HorizontalWrapMode::Wrap;
  VerticalWrapMode vertical_ = VerticalWrapMode::Truncate;
  bool bestFit_ = false;
  int bestFitMin_ = 10;
  int bestFitMax_ = 40;
  float lineSpacing_ = 1.0f;
  bool rightToLeft_ = false;
  mutable Cache cache_;
  mutable Preferred preferredWidth_;
  mutable Preferred preferredHeight_;
};

}  // namespace Engine
