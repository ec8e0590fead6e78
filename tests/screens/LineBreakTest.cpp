// The app's own texts broken into lines as their languages break them, at the title's size over
// the widths a column takes from a small phone to a tablet.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/localization/TermSheet.h"
#include "platform/sdl/SdlFonts.h"
#include "platform/ui/TextLayout.h"
#include "scenes/Theme.h"

namespace {

struct Language {
  const char* column;  // in the sheets
  const char* code;    // of its line breaks
};
constexpr Language kLanguages[] = {{"ENGLISH", "en"},
                                   {"FRENCH", "fr"},
                                   {"GERMAN", "de"},
                                   {"ITALIAN", "it"},
                                   {"SPANISH", "es"},
                                   {"POLISH", "pl"},
                                   {"JAPANESE", "ja"},
                                   {"SIMPLIFIED CHINESE", "zh_Hans"},
                                   {"TRADITIONAL CHINESE", "zh_Hant"}};

class LineBreaks : public ::testing::Test {
 protected:
  LineBreaks() {
    for (const auto& file : std::filesystem::directory_iterator(COMPANION_SHIPPED_SHEETS)) {
      if (file.path().extension() == ".csv") sheets.push_back(Localization::TermSheet::Load(file.path()));
    }
    settings.font.pixelSize = Scenes::Theme::kTitleSize;
    settings.font.style = Engine::FontStyle::Bold;
  }
  std::string Term(const std::string& p_key, const char* p_column) const {
    for (const auto& sheet : sheets) {
      if (auto text = sheet.Text(p_key, p_column)) return *text;
    }
    ADD_FAILURE() << "no term " << p_key;
    return {};
  }
  std::vector<std::string> Lines(const std::string& p_text, const char* p_code, float p_width) {
    settings.language = p_code;
    std::vector<std::string> lines;
    for (const auto& line : Engine::LayoutText(fonts, p_text, settings, {0, 0, p_width, 4000}).lines) {
      lines.push_back(line.text);
    }
    return lines;
  }
  static std::string Shown(const std::vector<std::string>& p_lines) {
    std::string out;
    for (const auto& line : p_lines) out += (out.empty() ? "" : " / ") + line;
    return out;
  }

  std::vector<Localization::TermSheet> sheets;
  Engine::SdlFonts fonts;
  Engine::TextSettings settings;
};

// The Japanese title broke inside a word (動いてい / ますか), the Chinese ones between the two
// characters of a word: lines break between phrases and words (at widths where the longest
// phrase fits), and every character is kept.
TEST_F(LineBreaks, JapaneseAndChineseTitlesBreakBetweenWordsOnly) {
  struct Case {
    const char* column;
    const char* code;
    std::vector<std::string> words;  // never split
  };
  const Case cases[] = {
      {"JAPANESE", "ja", {"ゲーム", "機種", "動いています"}},
      {"SIMPLIFIED CHINESE", "zh_Hans", {"游戏", "主机", "运行"}},
      {"TRADITIONAL CHINESE", "zh_Hant", {"遊戲", "主機", "執行"}},
  };
  for (const Case& c : cases) {
    const std::string title = Term("SELECT_CONSOLE_TITLE", c.column);
    int wrapped = 0;
    for (float width = 600; width <= 1000; width += 4) {
      const std::vector<std::string> lines = Lines(title, c.code, width);
      wrapped += lines.size() > 1 ? 1 : 0;
      std::string joined;
      for (const auto& line : lines) joined += line;
      EXPECT_EQ(joined, title) << width;
      for (const std::string& word : c.words) {
        bool whole = false;
        for (const auto& line : lines) whole = whole || line.find(word) != std::string::npos;
        EXPECT_TRUE(whole) << c.column << " at " << width << " px splits " << word << ": " << Shown(lines);
      }
    }
    EXPECT_GT(wrapped, 20) << c.column;
  }
}

int Words(const std::string& p_line) {
  int words = 0;
  bool inWord = false;
  for (const char c : p_line) {
    const bool space = c == ' ';
    if (!space && !inWord) ++words;
    inWord = !space;
  }
  return words;
}

// "Welches Spiel spielst / du?": a title's last line was one short word. A title of three words
// or more that wraps ends on two of them wherever those two fit on a line, in every language
// whose words are parted by spaces; no word is lost.
TEST_F(LineBreaks, NoTitleEndsOnALoneWord) {
  int wrapped = 0;
  for (const auto& sheet : sheets) {
    for (const std::string& key : sheet.Terms()) {
      if (!key.ends_with("_TITLE")) continue;
      for (const Language& language : kLanguages) {
        const auto text = sheet.Text(key, language.column);
        if (!text || Words(*text) < 3 || std::string(language.code) == "ja" ||
            std::string(language.code).starts_with("zh")) {
          continue;
        }
        // The widest word, with a mark that follows it after a space (French "vous ?").
        float widestWord = 0;
        for (std::size_t from = 0; from < text->size();) {
          std::size_t end = std::min(text->find(' ', from), text->size());
          while (end + 2 == text->size() && std::string("?!:;").find(text->back()) != std::string::npos) end += 2;
          widestWord = std::max(widestWord, fonts.Width(settings.font, text->substr(from, end - from)));
          from = end + 1;
        }
        for (float width = 500; width <= 1000; width += 20) {
          if (widestWord > width) continue;  // a word wider than the line is cut, not broken
          const std::vector<std::string> lines = Lines(*text, language.code, width);
          if (lines.size() < 2) continue;
          ++wrapped;
          std::string joined;
          for (const auto& line : lines) joined += (joined.empty() ? "" : " ") + line;
          EXPECT_EQ(joined, *text) << Shown(lines);
          const std::string& before = lines[lines.size() - 2];
          const std::string lastTwo = before.substr(before.rfind(' ') + 1) + " " + lines.back();
          if (Words(lines.back()) == 1 && Words(before) > 1) {
            EXPECT_GT(fonts.Width(settings.font, lastTwo), width)
                << key << " " << language.column << " at " << width << " px: " << Shown(lines);
          }
        }
      }
    }
  }
  EXPECT_GT(wrapped, 100);
}

// Latin words break at spaces only: "Wi-Fi" and "tourne-t-il" are never cut at their hyphens,
// and a question mark after a space stays with its word.
TEST_F(LineBreaks, LatinWordsKeepTheirHyphensAndMarks) {
  const std::string french = Term("SELECT_CONSOLE_TITLE", "FRENCH");
  ASSERT_TRUE(french.ends_with(" tourne-t-il ?")) << french;
  for (float width = std::ceil(fonts.Width(settings.font, "tourne-t-il ?")); width <= 1000; width += 10) {
    for (const auto& line : Lines(french, "fr", width)) {
      EXPECT_FALSE(line.ends_with("-")) << width << ": " << line;
      EXPECT_FALSE(line.starts_with("?")) << width << ": " << line;
    }
  }
}

}  // namespace
