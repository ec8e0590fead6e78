/*
 * Checks that a console-keyed table rebuilt from parallel key and value lists finds its entries
 * through the shared comparer, and that this comparer hashes by enum value.
 */
#include <gtest/gtest.h>

#include "screens/ConsoleDictionaries.h"

namespace {

TEST(ConsoleDictionaries, ARebuiltTableUsesTheConsoleComparerAndFindsEveryKey) {
  ConsoleStringDictionary names;
  // Keys and values pair by position: XB1 is third in both lists, while PS5, the fifth key, has no
  // fifth value.
  names.keys = std::vector<Console>{Console::PS4, Console::Switch, Console::XB1, Console::Steam, Console::PS5};
  names.values = std::vector<std::string>{"PS4", "Switch", "Xbox One", "Steam"};  // one value short
  names.OnAfterDeserialize();

  EXPECT_EQ(names.Comparer(), ConsoleComparer::Instance());
  // The count follows the five keys, not the four values.
  EXPECT_EQ(names.Count(), 5);
  EXPECT_EQ(names[Console::XB1], "Xbox One");
  EXPECT_EQ(names[Console::PS5], "");  // the missing value is the default
  EXPECT_FALSE(names.ContainsKey(Console::None));
  // Reading an absent key must throw, not insert a default as std::map would.
  EXPECT_THROW((void)names[Console::None], KeyNotFoundException);
}

TEST(ConsoleDictionaries, TheComparerHashesAConsoleByItsValue) {
  const auto& comparer = *ConsoleComparer::Instance();
  for (const Console console :
       {Console::None, Console::PS4, Console::Switch, Console::XB1, Console::Steam, Console::PS5}) {
    EXPECT_EQ(comparer.GetHashCode(console), static_cast<std::size_t>(console));
    EXPECT_TRUE(comparer.Equals(console, console));
  }
  EXPECT_FALSE(comparer.Equals(Console::PS4, Console::PS5));
  // Compares addresses, so a second call must yield the same object, not an equal copy.
  EXPECT_EQ(&*ConsoleComparer::Instance(), &comparer);
}

}  // namespace
