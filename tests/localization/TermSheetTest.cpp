#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/Log.h"
#include "platform/localization/Languages.h"
#include "platform/localization/TermSheet.h"
#include "tests/support/TestRuntime.h"

using Engine::LogLevel;
using Localization::TermSheet;

namespace {

// Binary mode keeps the newlines as written on Windows too. The temporary stream is destroyed at
// the end of the statement, which flushes and closes the file before a test loads it.
void Write(const std::filesystem::path& p_file, const std::string& p_text) {
  std::ofstream(p_file, std::ios::binary) << p_text;
}

TEST(TermSheet, AMalformedLineIsReportedWithFileAndLineAndTheRestIsKept) {
  Testing::TempDir dir;
  const auto file = dir / "terms.csv";
  Write(file,
        "KEY,ENGLISH,FRENCH\n"
        "HELLO,Hello,Bonjour\n"
        "BROKEN,Only English\n"       // line 3: a field short
        "QUOTE,\"Say \"hi\"\",Dis\n"  // line 4: a stray quote
        "BYE,\"Bye, then\",\"Salut, alors\"\n");
  Engine::LogCapture log;
  const TermSheet sheet = TermSheet::Load(file);

  EXPECT_EQ(sheet.Text("HELLO", "FRENCH"), "Bonjour");
  EXPECT_EQ(sheet.Text("BYE", "ENGLISH"), "Bye, then");
  // HELLO and BYE remain of the four rows. The comma inside the quotes of BYE belongs to the text
  // and does not start a new field.
  EXPECT_EQ(sheet.TermCount(), 2u);
  ASSERT_EQ(sheet.Errors().size(), 2u);
  EXPECT_EQ(log.Count(LogLevel::Error, file.string() + ":3: expected 3 fields, found 2"), 1) << log.Dump();
  // The pattern stops after the line number, so the wording of the quote error is left open.
  EXPECT_EQ(log.Count(LogLevel::Error, file.string() + ":4: "), 1) << log.Dump();
}

struct SheetFault {
  const char* name;
  std::string text;
  std::string error;  // the fragment after "origin:"
  // Number of terms that must still be readable despite the fault.
  std::size_t terms;
};
// GoogleTest finds this overload by argument-dependent lookup and shows the case by name, not as a
// dump of its bytes.
void PrintTo(const SheetFault& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class TermSheetFaults : public ::testing::TestWithParam<SheetFault> {};

TEST_P(TermSheetFaults, NameTheLineAndKeepWhatCanBeRead) {
  Engine::LogCapture log;
  const TermSheet sheet = TermSheet::Parse(GetParam().text, "sheet.csv");
  EXPECT_EQ(log.Count(LogLevel::Error, "sheet.csv:" + GetParam().error), 1) << log.Dump();
  EXPECT_EQ(sheet.TermCount(), GetParam().terms);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, TermSheetFaults,
    ::testing::Values(
        SheetFault{"Empty", "", "1: the sheet has no header row", 0},
        SheetFault{"HeaderWithoutKey", "TERM,ENGLISH\nA,a\n", "1: the header row must begin with \"KEY\"", 0},
        SheetFault{"RepeatedLanguage", "KEY,ENGLISH,ENGLISH\nA,a,b\n", "1: column 3 has an empty or repeated", 0},
        SheetFault{"RepeatedTermKeepsTheFirst", "KEY,ENGLISH\nA,first\nA,second\nB,b\n",
                   "3: the term \"A\" is already defined", 2},
        SheetFault{"EmptyKey", "KEY,ENGLISH\n,orphan\nB,b\n", "2: the term has no key", 1},
        SheetFault{"NotUtf8", "KEY,ENGLISH\nA,caf\xE9\nB,b\n", "2: the row is not valid UTF-8", 1},
        SheetFault{"OverlongForm", "KEY,ENGLISH\nA,a\xC0\xAF\nB,b\n", "2: the row is not valid UTF-8", 1},
        SheetFault{"Surrogate", "KEY,ENGLISH\nA,\xED\xA0\x80\nB,b\n", "2: the row is not valid UTF-8", 1},
        SheetFault{"AboveTheLastCodePoint", "KEY,ENGLISH\nA,\xF4\x90\x80\x80\nB,b\n", "2: the row is not valid UTF-8",
                   1},
        SheetFault{"CutShortAtTheEndOfTheCell", "KEY,ENGLISH\nA,caf\xC3\nB,b\n", "2: the row is not valid UTF-8", 1},
        SheetFault{"CutShortAtTheEndOfTheSheet", "KEY,ENGLISH\nB,b\nA,\xE6\xAD", "3: the row is not valid UTF-8", 1}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST(TermSheet, AnUnreadableFileGivesAnEmptySheetAndOneError) {
  Testing::TempDir dir;
  Engine::LogCapture log;
  const TermSheet sheet = TermSheet::Load(dir / "absent.csv");
  EXPECT_EQ(sheet.TermCount(), 0u);
  EXPECT_EQ(log.Count(LogLevel::Error, (dir / "absent.csv").string() + ": the term sheet cannot be read"), 1);
}

TEST(TermSheet, AnEmptyCellIsNoTranslation) {
  const TermSheet sheet = TermSheet::Parse("KEY,ENGLISH,FRENCH\nA,a,\n", "sheet.csv");
  EXPECT_EQ(sheet.Text("A", "ENGLISH"), "a");
  // An empty cell, an unknown language and an unknown term all give an empty optional, so a caller
  // can't mistake a missing translation for an empty text.
  EXPECT_FALSE(sheet.Text("A", "FRENCH").has_value());
  EXPECT_FALSE(sheet.Text("A", "GERMAN").has_value());
  EXPECT_FALSE(sheet.Text("B", "ENGLISH").has_value());
}

// The shipped sheet: read without an error, the nine languages in order, every cell written, and
// no language column that merely repeats the English text.
TEST(TermSheet, TheShippedSheetIsCompleteInAllNineLanguages) {
  Engine::LogCapture log;
  const TermSheet sheet = TermSheet::Load(std::filesystem::path(COMPANION_SHIPPED_SHEETS) / "terms.csv");
  EXPECT_TRUE(sheet.Errors().empty()) << log.Dump();
  ASSERT_EQ(sheet.Languages(),
            std::vector<std::string>(Localization::kShippedLanguages.begin(), Localization::kShippedLanguages.end()));
  // Without this check a sheet with no terms would pass, since the loop below would have nothing
  // to test.
  ASSERT_GT(sheet.TermCount(), 0u);
  for (const std::string& term : sheet.Terms()) {
    const std::optional<std::string> english = sheet.Text(term, "ENGLISH");
    // Stops the test before the comparison below dereferences an empty optional.
    ASSERT_TRUE(english.has_value()) << term;
    for (const std::string& language : sheet.Languages()) {
      const std::optional<std::string> text = sheet.Text(term, language);
      ASSERT_TRUE(text.has_value()) << term << " has no " << language << " text";
      if (language != "ENGLISH") {
        EXPECT_NE(*text, *english) << term << " in " << language << " is the English text";
      }
    }
  }
}

}  // namespace
