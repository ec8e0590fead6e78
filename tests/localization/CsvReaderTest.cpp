/*
 * Runs ReadCsv over small texts and compares the CsvDocument it returns with tables of expected
 * results. The first suite takes well-formed input and checks the fields and line of each record,
 * with no error allowed. The second takes input with a single fault and checks the line of the
 * error and the records that survive. PrintTo and the name lambdas put the case names, not raw
 * bytes, in the test output.
 */
#include <gtest/gtest.h>

#include "platform/localization/CsvReader.h"

using Localization::CsvDocument;
using Localization::ReadCsv;

namespace {

using Fields = std::vector<std::string>;

struct GoodCase {
  const char* name;
  std::string text;
  // Runs in parallel with lines: records[i] starts on the one-based line lines[i], so both lists
  // need the same length.
  std::vector<Fields> records;
  std::vector<std::size_t> lines;
};
void PrintTo(const GoodCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class CsvGood : public ::testing::TestWithParam<GoodCase> {};

TEST_P(CsvGood, ReadsEveryRecordWithItsLine) {
  const CsvDocument document = ReadCsv(GetParam().text);
  // The message is streamed only when the check fails, so front() is not called on an empty error
  // list.
  EXPECT_TRUE(document.errors.empty()) << document.errors.front().message;
  // ASSERT, because the loop below indexes the expected lists by the document's count and a longer
  // document would run past their end.
  ASSERT_EQ(document.records.size(), GetParam().records.size());
  for (std::size_t i = 0; i < document.records.size(); ++i) {
    EXPECT_EQ(document.records[i].fields, GetParam().records[i]) << "record " << i;
    EXPECT_EQ(document.records[i].line, GetParam().lines[i]) << "record " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvGood,
    ::testing::Values(
        GoodCase{"PlainLf", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        GoodCase{"CrLfAndNoFinalBreak", "a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
        GoodCase{"QuotedComma", "\"a,b\",c\n", {{"a,b", "c"}}, {1}},
        GoodCase{"DoubledQuote", "\"say \"\"hi\"\"\",x\n", {{"say \"hi\"", "x"}}, {1}},
        GoodCase{"BreakInsideQuotesKeepsLinesCounted",
                 "\"one\r\ntwo\",x\r\nnext,y\r\n",
                 {{"one\ntwo", "x"}, {"next", "y"}},
                 {1, 3}},
        GoodCase{"EmptyFieldsAndTrailingComma", "a,,\n,b,\n", {{"a", "", ""}, {"", "b", ""}}, {1, 2}},
        GoodCase{"EmptyQuotedField", "\"\",a\n", {{"", "a"}}, {1}},
        GoodCase{"BlankLinesSkipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
        GoodCase{"ByteOrderMarkIgnored", "\xEF\xBB\xBFKEY,ENGLISH\n", {{"KEY", "ENGLISH"}}, {1}},
        GoodCase{"Utf8Untouched", "clé,\xE6\x8E\xA5\xE7\xB6\x9A\n", {{"clé", "\xE6\x8E\xA5\xE7\xB6\x9A"}}, {1}}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

struct BadCase {
  const char* name;
  std::string text;
  std::size_t errorLine;
  std::vector<Fields> kept;  // the records around the bad one
};
void PrintTo(const BadCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class CsvBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(CsvBad, ReportsTheLineAndKeepsTheOtherRecords) {
  const CsvDocument document = ReadCsv(GetParam().text);
  // One bad record gives one error, with no follow-on errors from the lines after it. ASSERT also
  // guards the front() calls below.
  ASSERT_EQ(document.errors.size(), 1u);
  EXPECT_EQ(document.errors.front().line, GetParam().errorLine) << document.errors.front().message;
  EXPECT_FALSE(document.errors.front().message.empty());
  std::vector<Fields> kept;
  for (const auto& record : document.records) kept.push_back(record.fields);
  EXPECT_EQ(kept, GetParam().kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4180, CsvBad,
    ::testing::Values(BadCase{"QuoteInsideUnquotedField", "a,b\nc,d\"e\nf,g\n", 2, {{"a", "b"}, {"f", "g"}}},
                      BadCase{"TextAfterClosingQuote", "a,b\n\"c\"d,e\nf,g\n", 2, {{"a", "b"}, {"f", "g"}}},
                      // An unclosed quote costs its own line only: reading resumes on the next one.
                      BadCase{"UnclosedQuote", "a,b\n\"c,d\ne,f\ng,h\n", 2, {{"a", "b"}, {"e", "f"}, {"g", "h"}}},
                      // The fault is on the cell's second line: reading resumes after it, not inside the cell.
                      BadCase{"FaultAfterABreakInACell", "a,b\n\"c\nd\"x,e\nf,g\n", 3, {{"a", "b"}, {"f", "g"}}},
                      BadCase{"LoneCarriageReturn", "a,b\nc\rd\ne,f\n", 2, {{"a", "b"}, {"e", "f"}}}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
