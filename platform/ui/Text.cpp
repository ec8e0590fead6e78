#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "platform/localization/Languages.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/RectTransform.h"

namespace Engine {

namespace {
CjkFace g_cjkFace = CjkFace::Japanese;
long long g_layoutCount = 0;

// Rounded down: a text never draws larger than its size at the scale, so the room a screen keeps
// for it at the reference is enough at every scale.
int ToPixels(int p_units, float p_scale) {
  return std::max(1, static_cast<int>(std::floor(static_cast<float>(p_units) * p_scale + 1e-3f)));
}
}  // namespace

// Every text follows the current language, localized or not: a console name typed in Chinese
// is drawn with the face of the language the app shows. A Latin language keeps the last face.
CjkFace Text::cjkFace() {
  using Localization::LocalizationManager;
  namespace Languages = Localization::Languages;
  if (!LocalizationManager::IsInitialized()) return g_cjkFace;
  const std::string& language = LocalizationManager::CurrentLanguage();
  if (language == Languages::Japanese) g_cjkFace = CjkFace::Japanese;
  if (language == Languages::SimplifiedChinese) g_cjkFace = CjkFace::SimplifiedChinese;
  if (language == Languages::TraditionalChinese) g_cjkFace = CjkFace::TraditionalChinese;
  return g_cjkFace;
}
void Text::cjkFace(CjkFace p_face) { SetLayoutValue(g_cjkFace, p_face); }

// The current language as the locale of its line breaks; English before the sheets are read.
std::string Text::lineBreakLanguage() {
  using Localization::LocalizationManager;
  namespace Languages = Localization::Languages;
  if (!LocalizationManager::IsInitialized()) return "en";
  const std::string& language = LocalizationManager::CurrentLanguage();
  static constexpr std::pair<std::string_view, const char*> kCodes[] = {{Languages::English, "en"},
                                                                        {Languages::French, "fr"},
                                                                        {Languages::German, "de"},
                                                                        {Languages::Italian, "it"},
                                                                        {Languages::Spanish, "es"},
                                                                        {Languages::Polish, "pl"},
                                                                        {Languages::Japanese, "ja"},
                                                                        {Languages::SimplifiedChinese, "zh_Hans"},
                                                                        {Languages::TraditionalChinese, "zh_Hant"}};
  for (const auto& [name, code] : kCodes) {
    if (language == name) return code;
  }
  return "en";
}
long long Text::LayoutCount() { return g_layoutCount; }

TextSettings Text::SettingsFor(float p_scaleFactor) const {
  TextSettings settings;
  if (const Font* chosen = font()) settings.font.family = chosen->family();
  settings.font.pixelSize = ToPixels(fontSize_, p_scaleFactor);
  settings.font.style = fontStyle_;
  settings.font.cjkFace = cjkFace();
  settings.language = lineBreakLanguage();
  settings.alignment = alignment_;
  settings.horizontalOverflow = horizontal_;
  settings.verticalOverflow = vertical_;
  settings.lineSpacing = lineSpacing_;
  settings.bestFit = bestFit_;
  settings.bestFitMinPixels = ToPixels(bestFitMin_, p_scaleFactor);
  settings.bestFitMaxPixels = ToPixels(bestFitMax_, p_scaleFactor);
  settings.rightToLeft = rightToLeft_;
  return settings;
}

bool Text::Cached(const Preferred& p_entry, const std::string& p_text, const TextSettings& p_settings,
                  float p_forWidth) {
  return p_entry.valid && p_entry.forWidth == p_forWidth && p_entry.text == p_text && p_entry.settings == p_settings;
}

// Preferred sizes are measured at the pixel size the text is drawn at, then given back in canvas
// units: glyph widths do not scale exactly with the size, so a text measured at another scale
// would wrap (or be cut) where it is drawn.
float Text::PreferredWidth(ITextMetrics& p_metrics) const {
  const RectTransform* rect = rectTransform();
  const float scale = rect ? std::max(rect->scaleFactor(), 1e-3f) : 1.0f;
  TextSettings settings = SettingsFor(scale);
  settings.horizontalOverflow = HorizontalWrapMode::Overflow;
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  settings.bestFit = false;
  if (!Cached(preferredWidth_, text_, settings, 0)) {
    preferredWidth_ = {text_, settings, 0, LayoutText(p_metrics, text_, settings, {0, 0, 0, 0}).width / scale, true};
  }
  return preferredWidth_.value;
}

float Text::PreferredHeight(ITextMetrics& p_metrics, float p_width) const {
  const RectTransform* rect = rectTransform();
  const float scale = rect ? std::max(rect->scaleFactor(), 1e-3f) : 1.0f;
  TextSettings settings = SettingsFor(scale);
  settings.verticalOverflow = VerticalWrapMode::Overflow;
  settings.bestFit = false;
  if (!Cached(preferredHeight_, text_, settings, p_width)) {
    const float height = LayoutText(p_metrics, text_, settings, {0, 0, p_width * scale, 0}).height / scale;
    preferredHeight_ = {text_, settings, p_width, height, true};
  }
  return preferredHeight_.value;
}

void Text::OnPopulate(DrawContext& p_context) const {
  if (!p_context.metrics || text_.empty()) return;
  const TextSettings settings = SettingsFor(p_context.scaleFactor);
  if (!cache_.valid || cache_.text != text_ || !(cache_.settings == settings) || cache_.rect != p_context.pixelRect) {
    ++g_layoutCount;
    cache_.result = LayoutText(*p_context.metrics, text_, settings, p_context.pixelRect);
    cache_.text = text_;
    cache_.settings = settings;
    cache_.rect = p_context.pixelRect;
    cache_.valid = true;
  }
  const Color color = DrawColor(p_context.groupAlpha);
  FontSpec font = settings.font;
  font.pixelSize = cache_.result.pixelSize;
  for (const TextLine& line : cache_.result.lines) {
    DrawCommand& command = p_context.Add(DrawOp::Text, line.box, color);
    command.text = line.text;
    command.font = font;
  }
}

}  // namespace Engine
