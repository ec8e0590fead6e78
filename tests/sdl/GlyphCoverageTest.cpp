// Every text of the term sheets, in every language, has a glyph for each of its characters in
// the font the backend draws it with (SDL2_ttf has no fallback: a missing glyph is a box), and
// that font is the house style's: Inter for Latin scripts, Noto Sans CJK for Chinese and
// Japanese (a stand-in face, chosen when Inter is missing, does not count).
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/localization/TermSheet.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/TextLayout.h"

namespace {

Engine::CjkFace FaceFor(const std::string& p_language) {
  if (p_language == "SIMPLIFIED CHINESE") return Engine::CjkFace::SimplifiedChinese;
  if (p_language == "TRADITIONAL CHINESE") return Engine::CjkFace::TraditionalChinese;
  return Engine::CjkFace::Japanese;
}

bool HasCjk(const std::string& p_text) {
  for (std::size_t at = 0; at < p_text.size();) {
    if (Engine::IsCjk(Engine::NextCodePoint(p_text, at))) return true;
  }
  return false;
}

// The family name the font file gives itself ("Inter", "Noto Sans CJK JP").
std::string FamilyOf(void* p_font) {
  const char* name = p_font ? TTF_FontFaceFamilyName(static_cast<TTF_Font*>(p_font)) : nullptr;
  return name ? name : "";
}

TEST(GlyphCoverage, EveryTermOfEveryLanguageHasItsGlyphsInTheHouseFace) {
  Engine::SdlFonts fonts;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(COMPANION_TERM_SHEETS)) {
    if (entry.path().extension() != ".csv") continue;
    const auto sheet = Localization::TermSheet::Load(entry.path());
    EXPECT_TRUE(sheet.Errors().empty()) << entry.path();
    for (const std::string& language : sheet.Languages()) {
      for (const std::string& term : sheet.Terms()) {
        const auto text = sheet.Text(term, language);
        if (!text || text->empty()) continue;
        for (const auto style : {Engine::FontStyle::Normal, Engine::FontStyle::Bold}) {
          Engine::FontSpec font;
          font.pixelSize = 32;
          font.style = style;
          font.cjkFace = FaceFor(language);
          EXPECT_TRUE(fonts.Covers(font, *text)) << term << " in " << language << ": " << *text;
          const std::string family = FamilyOf(fonts.FontFor(font, *text));
          if (HasCjk(*text)) {
            EXPECT_TRUE(family.starts_with("Noto Sans CJK")) << term << " in " << language << ": " << family;
          } else {
            EXPECT_EQ(family, Engine::kUiFontFamily) << term << " in " << language;
          }
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
