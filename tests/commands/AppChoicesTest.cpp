// The words of the app's own options: every language of the splash's table by its name in any
// case, and back to the same language through the table; sizes as WxH within their bounds.
#include <gtest/gtest.h>

#include <cctype>

#include "cli/AppChoices.h"
#include "platform/localization/Languages.h"

namespace {

TEST(AppChoices, EveryShippedLanguageRoundTripsThroughTheSplashsTable) {
  for (std::string_view language : Localization::kShippedLanguages) {
    std::string lower(language);
    for (char& c : lower) c = c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(Cli::LanguageProblem(lower), "") << language;
    EXPECT_EQ(lower, language);  // written back as the app spells it
    const auto system = Cli::SystemLanguageOf(lower);
    ASSERT_TRUE(system) << language;
    EXPECT_EQ(Localization::LanguageForSystem(*system), language);
  }
  std::string klingon = "KLINGON";
  EXPECT_NE(Cli::LanguageProblem(klingon), "");
  EXPECT_EQ(Cli::SystemLanguageOf("ENGLISH"), Engine::SystemLanguage::English);
}

TEST(AppChoices, SizesAreTwoWholeSidesWithinBounds) {
  struct Case {
    const char* text;
    bool good;
    const char* written;
  };
  for (const Case& c :
       {Case{"1080x1920", true, "1080x1920"}, Case{"360X640", true, "360x640"}, Case{"64x8192", true, "64x8192"},
        Case{"63x640", false, ""}, Case{"360x8193", false, ""}, Case{"360", false, ""}, Case{"x640", false, ""},
        Case{"360x640x2", false, ""}, Case{"-360x640", false, ""}, Case{"360.5x640", false, ""}}) {
    std::string size = c.text;
    EXPECT_EQ(Cli::SizeProblem(size).empty(), c.good) << c.text;
    if (c.good) {
      EXPECT_EQ(size, c.written);
    }
  }
}

}  // namespace
