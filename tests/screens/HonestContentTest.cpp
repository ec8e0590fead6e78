// What the screens tell about the games agrees in every language: the tutorials' table said
// that its games of 2018 to 2020 worked with this app, while the game selection said it works
// with the games of 2021 and later. Every text about it names the same first year.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/localization/Languages.h"
#include "platform/localization/TermSheet.h"

namespace {

TEST(HonestContent, TheTextsAboutOlderGamesNameTheSameFirstYearInEveryLanguage) {
  std::vector<Localization::TermSheet> sheets;
  for (const auto& file : std::filesystem::directory_iterator(COMPANION_SHIPPED_SHEETS)) {
    if (file.path().extension() == ".csv") sheets.push_back(Localization::TermSheet::Load(file.path()));
  }
  const auto text = [&](const char* p_key, std::string_view p_language) {
    for (const auto& sheet : sheets) {
      if (auto found = sheet.Text(p_key, p_language)) return *found;
    }
    return std::string();
  };
  for (const std::string_view language : Localization::kShippedLanguages) {
    for (const char* key : {"SELECT_GAME_OLDER_HINT", "GAME_OLDER_BODY", "TUTO_COMPAT_BODY"}) {
      const std::string shown = text(key, language);
      ASSERT_FALSE(shown.empty()) << key << " " << language;
      EXPECT_NE(shown.find("2021"), std::string::npos) << key << " " << language << ": " << shown;
    }
    // The table's text tells what an older game needs too.
    EXPECT_NE(text("TUTO_COMPAT_BODY", language).find("2020"), std::string::npos) << language;
  }
}

}  // namespace
