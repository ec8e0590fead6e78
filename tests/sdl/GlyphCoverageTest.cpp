// Every text of the term sheets, in every language, has a glyph for each of its characters in
// the font the backend draws it with (SDL2_ttf has no fallback: a missing glyph is a box).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/localization/TermSheet.h"
#include "platform/sdl/SdlFonts.h"

namespace {

Engine::CjkFace FaceFor(const std::string& p_language) {
  if (p_language == "SIMPLIFIED CHINESE") return Engine::CjkFace::SimplifiedChinese;
  if (p_language == "TRADITIONAL CHINESE") return Engine::CjkFace::TraditionalChinese;
  return Engine::CjkFace::Japanese;
}

TEST(GlyphCoverage, EveryTermOfEveryLanguageHasItsGlyphs) {
  Engine::SdlFonts fonts;
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(COMPANION_TERM_SHEETS)) {
    if (entry.path().extension() != ".csv") continue;
    const auto sheet = Localization::TermSheet::Load(entry.path());
    EXPECT_TRUE(sheet.Errors().empty()) << entry.path();
    for (const std::string& language : sheet.Languages()) {
      for (const std::string& term : sheet.Terms()) {
        const auto text = sheet.Text(term, language);
        if (!text) continue;
        for (const auto style : {Engine::FontStyle::Normal, Engine::FontStyle::Bold}) {
          Engine::FontSpec font;
          font.pixelSize = 32;
          font.style = style;
          font.cjkFace = FaceFor(language);
          EXPECT_TRUE(fonts.Covers(font, *text)) << term << " in " << language << ": " << *text;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
