// The PIN screen's table of error terms: rebuilt from its stored form with the outcome
// comparer, one term per outcome.
#include <gtest/gtest.h>

#include "screens/PinCodeErrorDictionary.h"

namespace {

using Haldor::Companion::CompanionErrors;

TEST(PinCodeErrorDictionary, ARebuiltTableUsesTheOutcomeComparerAndKeepsTheLastOfARepeatedKey) {
  PinCodeErrorDictionary terms;
  // Keys and values pair up by index: NoError takes "first" at index 0 and is overwritten by index
  // 2, and UnknownError at index 3 has no value to take.
  terms.keys = std::vector<CompanionErrors>{CompanionErrors::NoError, CompanionErrors::Maintenance,
                                            CompanionErrors::NoError, CompanionErrors::UnknownError};
  terms.values = std::vector<std::string>{"first", "PIN_ERROR_MAINTENANCE", "PIN_ERROR_WRONG_CONSOLE"};
  terms.OnAfterDeserialize();

  EXPECT_EQ(terms.Comparer(), CompanionErrorsComparer::Instance());
  // Four stored keys give three entries, as the repeated NoError overwrites its entry instead of
  // adding one.
  EXPECT_EQ(terms.Count(), 3);
  EXPECT_EQ(terms[CompanionErrors::NoError], "PIN_ERROR_WRONG_CONSOLE");
  EXPECT_EQ(terms[CompanionErrors::Maintenance], "PIN_ERROR_MAINTENANCE");
  EXPECT_EQ(terms[CompanionErrors::UnknownError], "");  // one value short: the default
  // A key that was never stored throws, unlike UnknownError above, which is present with an empty
  // term: a lookup must not pass off a missing outcome as an empty one.
  EXPECT_THROW((void)terms[CompanionErrors::BadParameter], KeyNotFoundException);
}

TEST(CompanionErrorsComparer, HashesAnOutcomeByItsValue) {
  const auto& comparer = *CompanionErrorsComparer::Instance();
  for (const CompanionErrors error :
       {CompanionErrors::NoError, CompanionErrors::Maintenance, CompanionErrors::DeserialisationError,
        CompanionErrors::BadParameter, CompanionErrors::UnknownError}) {
    // The hash is the enumerator's number itself, so distinct outcomes get distinct hashes.
    EXPECT_EQ(comparer.GetHashCode(error), static_cast<std::size_t>(error));
    EXPECT_TRUE(comparer.Equals(error, error));
  }
  EXPECT_FALSE(comparer.Equals(CompanionErrors::NoError, CompanionErrors::UnknownError));
  // Compares addresses: repeated calls must give the same object, which the comparer check in the
  // table test also relies on.
  EXPECT_EQ(&*CompanionErrorsComparer::Instance(), &comparer);
}

}  // namespace
