/*
 * Checks which culture the current language selects and how numbers are written with it. Most
 * tests call Speak and then read CultureInfo or pass a value to Localized, with or without a
 * format. The chosen culture is shared state that stays until ResetCultureInfo, so changing the
 * language alone does not alter the output. Formats that are not accepted are checked through both
 * the text and the log.
 */
#include <gtest/gtest.h>

#include "localization/CultureInfo.h"
#include "platform/localization/LocalizationManager.h"
#include "tests/localization/LocalizationFixture.h"

using Haldor::ExtensionMethods::CultureInfo;
using Haldor::ExtensionMethods::Localized;
using Haldor::ExtensionMethods::ResetCultureInfo;
using Localization::LocalizationManager;

namespace {

class Culture : public Testing::LocalizationTest {
 protected:
  // Sets the language, then drops the culture kept from an earlier use. Without the reset, a
  // second Speak in the same test would go on formatting with the first language's culture.
  void Speak(const char* p_language) {
    LocalizationManager::CurrentLanguage(p_language);
    ResetCultureInfo();
  }
};

struct CultureCase {
  const char* language;
  const char* culture;
};
void PrintTo(const CultureCase& p_case, std::ostream* p_out) { *p_out << p_case.language; }

// Culture is already a gtest Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class CultureTable : public Culture, public ::testing::WithParamInterface<CultureCase> {};

TEST_P(CultureTable, IsChosenByTheLanguage) {
  Speak(GetParam().language);
  EXPECT_EQ(CultureInfo().Name(), GetParam().culture);
}

// Japanese, Polish and both Chinese languages have no culture of their own here and share en-GB
// with English.
INSTANTIATE_TEST_SUITE_P(Table, CultureTable,
                         ::testing::Values(CultureCase{"FRENCH", "fr-FR"}, CultureCase{"ENGLISH", "en-GB"},
                                           CultureCase{"ITALIAN", "it-IT"}, CultureCase{"GERMAN", "de-DE"},
                                           CultureCase{"SPANISH", "es-ES"}, CultureCase{"JAPANESE", "en-GB"},
                                           CultureCase{"POLISH", "en-GB"}, CultureCase{"SIMPLIFIED CHINESE", "en-GB"},
                                           CultureCase{"TRADITIONAL CHINESE", "en-GB"}),
                         [](const auto& p_info) {
                           std::string name = p_info.param.language;
                           // gtest accepts only letters, digits and underscores in a parameter
                           // name, so "SIMPLIFIED CHINESE" becomes SIMPLIFIED_CHINESE.
                           for (char& c : name) c = c == ' ' ? '_' : c;
                           return name;
                         });

TEST_F(Culture, GroupsAMillionInEnglishAndFrench) {
  Speak("ENGLISH");
  EXPECT_EQ(Localized(1234567), "1,234,567");
  Speak("FRENCH");
  EXPECT_EQ(Localized(1234567), "1\u202F234\u202F567");  // the French group separator, a narrow no-break space
}

// Without a format both types are grouped, but an int gets no decimals and a float gets two:
// 1234.5f becomes 1,234.50.
TEST_F(Culture, JapaneseFormatsWithTheBritishCulture) {
  Speak("JAPANESE");
  EXPECT_EQ(Localized(1234567), "1,234,567");
  EXPECT_EQ(Localized(1234.5f), "1,234.50");
  EXPECT_EQ(Localized(0.5f, "P0"), "50%");
}

struct FormatCase {
  const char* name;
  const char* language;
  double value;
  // Selects the int or the float overload; value is a double only so that one table can hold both
  // kinds.
  bool integer;
  const char* format;
  const char* text;
};
void PrintTo(const FormatCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class Formats : public Culture, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(Formats, WriteTheNumberAsTheCultureDoes) {
  Speak(GetParam().language);
  // The two overloads do not accept the same formats: D4 pads the int 42 to 0042, while a float
  // with D is refused, as the last test shows.
  const std::string text = GetParam().integer ? Localized(static_cast<int>(GetParam().value), GetParam().format)
                                              : Localized(static_cast<float>(GetParam().value), GetParam().format);
  EXPECT_EQ(text, GetParam().text);
}

// Halves round away from zero: N0 turns 2.5 into 3 and -0.5 into -1, where rounding to even would
// give 2 and 0. P multiplies by 100 and defaults to two decimals, so 0.12345 becomes 12.35%. G
// writes 0.1 although a float cannot hold that value exactly, and the empty format writes an
// integer without groups.
INSTANTIATE_TEST_SUITE_P(
    Table, Formats,
    ::testing::Values(FormatCase{"PercentEnglish", "ENGLISH", 0.5, false, "P0", "50%"},
                      FormatCase{"PercentFrench", "FRENCH", 0.5, false, "P0", "50\u00A0%"},
                      FormatCase{"PercentGerman", "GERMAN", 0.5, false, "P0", "50\u00A0%"},
                      FormatCase{"PercentTwoDecimals", "ENGLISH", 0.12345, false, "P", "12.35%"},
                      FormatCase{"DefaultDecimalsEnglish", "ENGLISH", 1234.5, false, "n", "1,234.50"},
                      FormatCase{"DefaultDecimalsGerman", "GERMAN", 1234.5, false, "n", "1.234,50"},
                      FormatCase{"DefaultDecimalsItalian", "ITALIAN", -1234.5, false, "n", "-1.234,50"},
                      // Spanish groups four-digit numbers too, as the format asks.
                      FormatCase{"SpanishGroupsFourDigits", "SPANISH", 1234, true, "N0", "1.234"},
                      FormatCase{"HalfRoundsAwayFromZero", "ENGLISH", 2.5, false, "N0", "3"},
                      FormatCase{"NegativeHalf", "ENGLISH", -0.5, false, "N0", "-1"},
                      FormatCase{"FixedHasNoGroups", "ENGLISH", 1234.5, false, "F1", "1234.5"},
                      FormatCase{"ZeroPadded", "ENGLISH", 42, true, "D4", "0042"},
                      FormatCase{"GeneralFloatShortest", "ENGLISH", 0.1, false, "G", "0.1"},
                      FormatCase{"GeneralIntegerFrench", "FRENCH", 1234567, true, "", "1234567"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST_F(Culture, IsChosenOnceUntilReset) {
  Speak("GERMAN");
  EXPECT_EQ(Localized(1234567), "1.234.567");
  // Changes the language directly instead of through Speak, so the German culture fixed by the
  // first Localized call stays in use until the reset below.
  LocalizationManager::CurrentLanguage("FRENCH");
  EXPECT_EQ(CultureInfo().Name(), "de-DE");
  EXPECT_EQ(Localized(1234567), "1.234.567");
  ResetCultureInfo();
  EXPECT_EQ(CultureInfo().Name(), "fr-FR");
}

TEST_F(Culture, AnUnknownFormatIsAnErrorAndWritesTheGeneralForm) {
  Speak("ENGLISH");
  EXPECT_EQ(Localized(1234567, "X2"), "1234567");
  EXPECT_EQ(Localized(2.5f, "D2"), "2.5");  // D is for integers only
  // N itself is a known format, as N0 in the table shows; it is the precision 123 that is refused.
  EXPECT_EQ(Localized(7, "N123"), "7");
  // Each of the three refused calls logs its own error, and each still returns a usable number.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Unknown number format"), 3) << log.Dump();
}

}  // namespace
