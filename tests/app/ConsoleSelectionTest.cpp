// The platform test that decides whether a stored pairing fits the picked console, and the
// console names it compares.
#include <gtest/gtest.h>

#include "app/ConsoleSelection.h"

namespace {

struct Pair {
  const char* picked;
  const char* pairing;
  bool compatible;
};

void PrintTo(const Pair& p_pair, std::ostream* p_out) { *p_out << '"' << p_pair.picked << "\" \"" << p_pair.pairing << '"'; }

class PlatformCompatibility : public ::testing::TestWithParam<Pair> {};

TEST_P(PlatformCompatibility, FollowsTheTwoFamilies) {
  EXPECT_EQ(ConsoleSelection::ArePlatformCompatible(GetParam().picked, GetParam().pairing), GetParam().compatible);
  EXPECT_EQ(ConsoleSelection::ArePlatformCompatible(GetParam().pairing, GetParam().picked), GetParam().compatible);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformCompatibility,
                         ::testing::Values(Pair{"XB1", "XboxOne", true}, Pair{"XB1", "XboxOne_guess", true},
                                           Pair{"XB1", "", true}, Pair{"PS5", "PS4", true},
                                           Pair{"Switch", "PS5", true}, Pair{"PS5", "XB1", false},
                                           Pair{"XB1", "ps4", false}, Pair{"Steam", "Steam", false},
                                           Pair{"None", "", false}, Pair{"xb1", "XB1", false}),
                         [](const auto& p_info) {
                           std::string name = std::string(p_info.param.picked) + "_" + p_info.param.pairing;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_" + std::to_string(p_info.index);
                         });

TEST(ConsoleNames, RoundTripEveryConsole) {
  for (auto console : {::Console::None, ::Console::PS4, ::Console::Switch, ::Console::XB1, ::Console::Steam,
                       ::Console::PS5}) {
    EXPECT_EQ(ConsoleSelection::FromName(ConsoleSelection::Name(console)), console);
  }
  EXPECT_EQ(ConsoleSelection::FromName("ps4"), std::nullopt);
  EXPECT_EQ(ConsoleSelection::FromName("Xbox"), std::nullopt);
}

}  // namespace
