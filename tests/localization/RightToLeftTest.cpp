#include <gtest/gtest.h>

#include "localization/Term.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/localization/RightToLeft.h"
#include "tests/localization/LocalizationFixture.h"

using Localization::FixForRightToLeft;
using Localization::LocalizationManager;
using Localization::RightToLeftOptions;

namespace {

// No shipped language is right-to-left: a test-only sheet holds Hebrew and Arabic texts.
class RightToLeft : public Testing::LocalizationTest {
 protected:
  RightToLeft() {
    LocalizationManager::AddSheet(
        Localization::TermSheet::Load(std::filesystem::path(COMPANION_TEST_SHEETS) / "rtl.csv"));
  }
};

struct TermCase {
  const char* name;
  const char* language;
  const char* term;
  const char* visual;  // what a left-to-right renderer must be given
};
void PrintTo(const TermCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class RightToLeftTerms : public RightToLeft, public ::testing::WithParamInterface<TermCase> {};

TEST_P(RightToLeftTerms, TermLocalizedIsInVisualOrder) {
  LocalizationManager::CurrentLanguage(GetParam().language);
  EXPECT_EQ(Haldor::Term(GetParam().term).Localized(), GetParam().visual);
}

INSTANTIATE_TEST_SUITE_P(Hebrew, RightToLeftTerms,
                         ::testing::Values(
                             // Letters reversed, words in reverse order.
                             TermCase{"Words", "HEBREW", "RTL_GREETING", "םלוע םולש"},
                             // The number keeps its reading order and moves to the left end of the line.
                             TermCase{"NumberKeepsItsOrder", "HEBREW", "RTL_VERSION", "2.5 הסרג"},
                             // Brackets are mirrored, so that they still open towards the word.
                             TermCase{"BracketsMirrored", "HEBREW", "RTL_NEW", "(שדח)"},
                             // Left-to-right text comes back as it was.
                             TermCase{"EnglishUntouched", "ENGLISH", "RTL_VERSION", "Version 2.5"}),
                         [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(RightToLeft, ArabicIsReorderedAndJoined) {
  LocalizationManager::CurrentLanguage("ARABIC");
  const std::string shown = Haldor::Term("RTL_GREETING").Localized();
  // The letters take their joined presentation forms (U+FE70..U+FEFF), none stays in its base form.
  EXPECT_EQ(shown.find("\xD9\x85"), std::string::npos) << "base MEEM left unjoined";
  EXPECT_NE(shown.find("\xEF\xBB"), std::string::npos) << shown;
  // Visual order: the last logical word ("بالعالم", ending in MEEM) comes first on the left; its
  // final MEEM (U+FEE2) is the very first glyph.
  EXPECT_EQ(shown.substr(0, 3), "\xEF\xBB\xA2") << shown;
}

TEST_F(RightToLeft, DigitsAfterArabicLettersBecomeArabicIndicWhenNumbersAreNotIgnored) {
  Localization::TranslationOptions options;
  options.overrideLanguage = "ARABIC";
  const std::string kept = LocalizationManager::GetTranslation("RTL_VERSION", options);
  EXPECT_EQ(kept.substr(0, 3), "2.5");
  options.ignoreRTLnumbers = false;
  const std::string shaped = LocalizationManager::GetTranslation("RTL_VERSION", options);
  EXPECT_EQ(shaped.find('2'), std::string::npos) << shaped;
  EXPECT_EQ(shaped.substr(0, 2), "\xD9\xA2") << shaped;  // U+0662 ARABIC-INDIC DIGIT TWO
}

TEST_F(RightToLeft, ALineLengthWrapsBeforeReorderingEachLine) {
  Localization::TranslationOptions options;
  options.overrideLanguage = "HEBREW";
  options.maxLineLengthForRTL = 11;
  // "שירו עם הטלפון הערב": the first line holds the first words in reading order.
  EXPECT_EQ(LocalizationManager::GetTranslation("RTL_LONG", options), "םע וריש\nברעה ןופלטה");
  options.fixForRTL = false;
  EXPECT_EQ(LocalizationManager::GetTranslation("RTL_LONG", options), "שירו עם הטלפון הערב");
}

TEST(RightToLeftFix, KeepsLineBreaksAndReplacesBadBytes) {
  EXPECT_EQ(FixForRightToLeft("אב\nגד"), "בא\nדג");
  EXPECT_EQ(FixForRightToLeft("plain \xFF text"), "plain \xFF text");  // no right-to-left letter: untouched
  EXPECT_EQ(FixForRightToLeft("אב\xFF"),
            "\xEF\xBF\xBD"
            "בא");
  RightToLeftOptions wrap;
  wrap.maxLineLength = 2;
  EXPECT_EQ(FixForRightToLeft("אבגדה", wrap), "בא\nדג\nה");  // a word longer than a line is cut
}

}  // namespace
