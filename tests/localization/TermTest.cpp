#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <unordered_set>

#include "localization/Term.h"
#include "tests/localization/LocalizationFixture.h"

using Haldor::Term;

namespace {

TEST(Term, IsItsKeyInEveryDirection) {
  const Term fromLiteral = "MIC_ON";
  const Term fromString = std::string("MIC_ON");
  const std::string& key = fromLiteral;
  EXPECT_EQ(key, "MIC_ON");
  EXPECT_EQ(fromLiteral, fromString);
  EXPECT_EQ(fromLiteral.ToString(), "MIC_ON");
  EXPECT_EQ(Term(static_cast<const char*>(nullptr)).Value, "");
  std::ostringstream printed;
  printed << fromLiteral;
  EXPECT_EQ(printed.str(), "MIC_ON");
}

TEST(Term, KeysHashedAndOrderedTables) {
  // The repeated key collapses, which needs hash and equality to agree.
  std::unordered_set<Term> seen{"MIC_ON", "MIC_OFF", "MIC_ON"};
  EXPECT_EQ(seen.size(), 2u);
  std::map<Term, int> ordered{{"B", 2}, {"A", 1}};
  EXPECT_EQ(ordered.begin()->first, Term("A"));
}

class TermText : public Testing::LocalizationTest {};

// One term object is read three times, so the text can't have been fixed at construction.
TEST_F(TermText, LocalizedReadsTheCurrentLanguage) {
  const Term term = "MIC_PAUSED";
  EXPECT_EQ(term.Localized(), "Paused");
  Localization::LocalizationManager::CurrentLanguage("SPANISH");
  EXPECT_EQ(term.Localized(), "En pausa");
  Localization::LocalizationManager::CurrentLanguage("TRADITIONAL CHINESE");
  EXPECT_EQ(term.Localized(), "已暫停");
}

}  // namespace
