/*
 * Checks how the language is picked at start and how terms become text through the sheets. The
 * start tests go from a system language or a locale variable to the name of a sheet language. The
 * Package tests begin with the shipped sheets, switch language and read terms through Haldor::Term
 * or GetTranslation. LocalizationManager keeps its state between calls, so the start tests reset
 * it before and after use, while the fixture does so for the others. Log counts show that a
 * problem is reported, and how often.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "localization/Term.h"
#include "platform/localization/Languages.h"
#include "platform/localization/LocalizationManager.h"
#include "tests/localization/LocalizationFixture.h"

using Engine::LogLevel;
using Engine::SystemLanguage;
using Localization::LocalizationManager;
using Localization::TermSheet;

namespace {

struct SystemCase {
  SystemLanguage system;
  const char* language;
};
void PrintTo(const SystemCase& p_case, std::ostream* p_out) { *p_out << Engine::SystemLanguageName(p_case.system); }

class LanguageAtStart : public ::testing::TestWithParam<SystemCase> {};

TEST_P(LanguageAtStart, FollowsThePhonesLanguage) {
  // The runtime supplies the system language, so it must exist before CurrentLanguage is read.
  // Reset then drops whatever language an earlier test left behind.
  Testing::TestRuntime rt(Testing::WithSystemLanguage(GetParam().system));
  LocalizationManager::Reset();
  LocalizationManager::SheetsFolder(COMPANION_SHIPPED_SHEETS);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), GetParam().language);
  // This suite has no fixture to clean up after it, so the language chosen for this case is
  // dropped here.
  LocalizationManager::Reset();
}

// Chinese without a script counts as simplified, and a system language with no shipped sheet
// language, such as Korean, gives English.
INSTANTIATE_TEST_SUITE_P(
    Table, LanguageAtStart,
    ::testing::Values(SystemCase{SystemLanguage::Chinese, "SIMPLIFIED CHINESE"},
                      SystemCase{SystemLanguage::ChineseSimplified, "SIMPLIFIED CHINESE"},
                      SystemCase{SystemLanguage::ChineseTraditional, "TRADITIONAL CHINESE"},
                      SystemCase{SystemLanguage::French, "FRENCH"}, SystemCase{SystemLanguage::German, "GERMAN"},
                      SystemCase{SystemLanguage::Italian, "ITALIAN"}, SystemCase{SystemLanguage::Japanese, "JAPANESE"},
                      SystemCase{SystemLanguage::Polish, "POLISH"}, SystemCase{SystemLanguage::Spanish, "SPANISH"},
                      SystemCase{SystemLanguage::English, "ENGLISH"}, SystemCase{SystemLanguage::Korean, "ENGLISH"},
                      SystemCase{SystemLanguage::Unknown, "ENGLISH"}),
    [](const auto& p_info) { return std::string(Engine::SystemLanguageName(p_info.param.system)); });

// The locale text the process starts with decides the language, through the engine's reading.
TEST(LanguageAtStart, ComesFromTheLocaleOfTheProcess) {
  // The region is not needed for French, so fr_CA still gives FRENCH, but for Chinese it decides
  // the script: zh_TW is traditional. Portuguese is not shipped and ends in ENGLISH.
  EXPECT_EQ(Localization::LanguageForSystem(Engine::SystemLanguageFromLocale("fr_CA.UTF-8")), "FRENCH");
  EXPECT_EQ(Localization::LanguageForSystem(Engine::SystemLanguageFromLocale("zh_TW.UTF-8")), "TRADITIONAL CHINESE");
  EXPECT_EQ(Localization::LanguageForSystem(Engine::SystemLanguageFromLocale("pt_BR.UTF-8")), "ENGLISH");
}

// Without a runtime the engine reads the locale of the environment, as the app does at start.
TEST(LanguageAtStart, ReadsLcAllAndLang) {
  struct Saved {
    const char* name;
    // Empty when the variable was not set at all, which differs from being set to an empty text.
    std::optional<std::string> value;
  };
  std::vector<Saved> saved;
  // All four variables are cleared first, so that only the one under test is seen. An LC_ALL from
  // the machine, for example, would outrank the LANG set below.
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The value is copied before the variable is removed, since the pointer from getenv may not
    // survive a change to the environment.
    saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
    ::unsetenv(name);
  }
  struct Case {
    const char* variable;
    const char* locale;
    const char* language;
  };
  for (const Case& entry :
       {Case{"LC_ALL", "de_DE.UTF-8", "GERMAN"}, Case{"LANG", "ja_JP.UTF-8", "JAPANESE"},
        Case{"LANG", "zh_TW.UTF-8", "TRADITIONAL CHINESE"}, Case{"LANG", "ko_KR.UTF-8", "ENGLISH"}}) {
    ::setenv(entry.variable, entry.locale, 1);
    // Makes the manager decide the language again; otherwise a case could be answered with the
    // language of the one before.
    LocalizationManager::Reset();
    // EXPECT and not ASSERT: a failure must not leave the test before the saved variables are put
    // back.
    EXPECT_EQ(LocalizationManager::CurrentLanguage(), entry.language) << entry.locale;
    ::unsetenv(entry.variable);
  }
  LocalizationManager::Reset();
  for (const Saved& entry : saved) {
    // A variable that was not set before needs nothing, as the loop above has already removed it.
    if (entry.value) ::setenv(entry.name, entry.value->c_str(), 1);
  }
}

class Package : public Testing::LocalizationTest {};

TEST_F(Package, ShipsTheNineLanguages) {
  // Vectors compare element by element, so the order of the languages is checked as well as their
  // names.
  EXPECT_EQ(LocalizationManager::GetAllLanguages(),
            std::vector<std::string>(Localization::kShippedLanguages.begin(), Localization::kShippedLanguages.end()));
}

TEST_F(Package, ALanguageChangeIsRaisedOnceAndAnUnknownLanguageIsRefused) {
  int changes = 0;
  // The callback refers to changes, so the subscription is declared after it and is destroyed
  // first.
  Engine::Subscription<> counting(LocalizationManager::OnLocalizeEvent(), [&] { ++changes; });
  LocalizationManager::CurrentLanguage("FRENCH");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(Haldor::Term("WAITING_FOR_GAME").Localized(), "En attente du jeu…");
  // Setting the language that is already current raises nothing, so the count stays at 1.
  LocalizationManager::CurrentLanguage("FRENCH");
  EXPECT_EQ(changes, 1);

  LocalizationManager::CurrentLanguage("KLINGON");
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "FRENCH");
  EXPECT_EQ(log.Count(LogLevel::Error, "No sheet has the language \"KLINGON\""), 1);
}

TEST_F(Package, AMissingTermShowsItsKeyWithOneWarning) {
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Haldor::Term("NO_SUCH_TERM").Localized(), "NO_SUCH_TERM");
  EXPECT_EQ(log.Count(LogLevel::Warning, "Missing term \"NO_SUCH_TERM\""), 1) << log.Dump();
  // Unlike Localized, this returns no value for a missing term instead of its key. It adds no
  // warning either, as the total below is still 1.
  EXPECT_FALSE(LocalizationManager::TryGetTranslation("NO_SUCH_TERM").has_value());
  EXPECT_EQ(Haldor::Term("").Localized(), "");  // an unset term is not a missing one
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

// The sheet leaves the FRENCH cell of NEW_TERM empty and has no JAPANESE column; both cases fall
// back to the English text. French is read twice but warned about once, German has its own text,
// and Japanese adds one more warning, which makes the total of 2.
TEST_F(Package, AnUntranslatedTermFallsBackToEnglishWithOneWarningPerLanguage) {
  LocalizationManager::AddSheet(TermSheet::Parse("KEY,ENGLISH,FRENCH,GERMAN\nNEW_TERM,New,,Neu\n", "new.csv"));
  LocalizationManager::CurrentLanguage("FRENCH");
  EXPECT_EQ(Haldor::Term("NEW_TERM").Localized(), "New");
  EXPECT_EQ(Haldor::Term("NEW_TERM").Localized(), "New");
  LocalizationManager::CurrentLanguage("GERMAN");
  EXPECT_EQ(Haldor::Term("NEW_TERM").Localized(), "Neu");
  LocalizationManager::CurrentLanguage("JAPANESE");  // a language of the shipped sheet only
  EXPECT_EQ(Haldor::Term("NEW_TERM").Localized(), "New");
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"NEW_TERM\" has no FRENCH text"), 1) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::Warning, "\"NEW_TERM\" has no JAPANESE text"), 1) << log.Dump();
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(Package, AnOverrideLanguageReadsAnotherColumn) {
  Localization::TranslationOptions options;
  options.overrideLanguage = "GERMAN";
  EXPECT_EQ(LocalizationManager::GetTranslation("MIC_ON", options), "Mikrofon an");
  // The override holds for that one call and leaves the current language alone.
  EXPECT_EQ(LocalizationManager::CurrentLanguage(), "ENGLISH");
}

// A broken sheet next to the shipped one: its error names the file and line, the app goes on with
// the rows it could read and with every other sheet.
TEST_F(Package, ABrokenSheetInTheFolderKeepsWhatItCouldRead) {
  Testing::TempDir dir;
  std::filesystem::copy_file(std::filesystem::path(COMPANION_SHIPPED_SHEETS) / "terms.csv", dir / "a-terms.csv");
  // The stream is a temporary, so the text is flushed and the file closed at the end of this
  // statement, before the folder is read. Its third line opens a quote that is never closed, hence
  // the ":3:" expected in the log.
  std::ofstream(dir / "b-extra.csv", std::ios::binary) << "KEY,ENGLISH,FRENCH\nGOOD,Good,Bien\nBAD,\"Bad\n";
  LocalizationManager::Reset();
  LocalizationManager::SheetsFolder(dir.path());
  LocalizationManager::CurrentLanguage("FRENCH");
  EXPECT_EQ(Haldor::Term("GOOD").Localized(), "Bien");
  EXPECT_EQ(Haldor::Term("MIC_OFF").Localized(), "Micro coupé");
  EXPECT_EQ(log.Count(LogLevel::Error, (dir / "b-extra.csv").string() + ":3: a quoted field is never closed"), 1)
      << log.Dump();
}

}  // namespace
