// The console names that a pairing's platform text is compared with.
#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"

namespace {

TEST(ConsoleNames, RoundTripEveryConsole) {
  for (auto console :
       {::Console::None, ::Console::PS4, ::Console::Switch, ::Console::XB1, ::Console::Steam, ::Console::PS5}) {
    EXPECT_EQ(ConsoleSelection::FromName(ConsoleSelection::Name(console)), console);
  }
  EXPECT_EQ(ConsoleSelection::FromName("ps4"), std::nullopt);
  EXPECT_EQ(ConsoleSelection::FromName("Xbox"), std::nullopt);
}

}  // namespace
