// The test that decides whether a pairing's platform fits the picked console: two families,
// compared exactly.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "app/ConsoleSelection.h"
#include "screens/ConsoleSelectionController.h"

namespace {

// One row of the table. The two names go to the code under test exactly as written, so case and
// trailing spaces count.
struct Pair {
  const char* picked;
  const char* pairing;
  bool compatible;
};

// GoogleTest picks this up by argument type when it reports a failing row. The quotes keep an
// empty name or a trailing space, as in "XboxOne ", visible.
void PrintTo(const Pair& p_pair, std::ostream* p_out) {
  *p_out << '"' << p_pair.picked << "\" \"" << p_pair.pairing << '"';
}

class PlatformCompatibility : public ::testing::TestWithParam<Pair> {};

TEST_P(PlatformCompatibility, FollowsTheTwoFamiliesBothWays) {
  EXPECT_EQ(ConsoleSelectionController::ArePlatformCompatible(GetParam().picked, GetParam().pairing),
            GetParam().compatible);
  // The same row with its arguments swapped must give the same answer, so the row of XB1 and an
  // empty name also demands true for an empty name and XB1.
  EXPECT_EQ(ConsoleSelectionController::ArePlatformCompatible(GetParam().pairing, GetParam().picked),
            GetParam().compatible);
}

INSTANTIATE_TEST_SUITE_P(Table, PlatformCompatibility,
                         ::testing::Values(Pair{"XB1", "XboxOne", true}, Pair{"XB1", "XboxOne_guess", true},
                                           Pair{"XB1", "", true}, Pair{"PS5", "PS4", true}, Pair{"Switch", "PS5", true},
                                           Pair{"PS4", "Switch", true}, Pair{"PS5", "XB1", false},
                                           Pair{"PS4", "XboxOne", false}, Pair{"XB1", "ps4", false},
                                           Pair{"Steam", "Steam", false}, Pair{"Steam", "PS4", false},
                                           Pair{"None", "", false}, Pair{"None", "None", false},
                                           Pair{"xb1", "XB1", false}, Pair{"XB1", "XboxOne ", false}),
                         [](const auto& p_info) {
                           std::string name = std::string(p_info.param.picked) + "_" + p_info.param.pairing;
                           // Test names may hold only letters, digits and underscores. The index
                           // appended below keeps them unique: the last row, XB1 with "XboxOne ",
                           // becomes XB1_XboxOne__14.
                           for (char& c : name) {
                             // The cast matters because isalnum is undefined for a negative char.
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name + "_" + std::to_string(p_info.index);
                         });

TEST(ConsoleSelectionController, TheSelectedConsoleIsTheOneTheLowerLayersRead) {
  // Writes through one class and reads through the other, then the reverse, so a separate copy of
  // the selection in either class would fail here.
  ConsoleSelectionController::SelectedConsole(::Console::XB1);
  EXPECT_EQ(ConsoleSelection::SelectedConsole(), ::Console::XB1);
  ConsoleSelection::SelectedConsole(::Console::PS5);
  EXPECT_EQ(ConsoleSelectionController::SelectedConsole(), ::Console::PS5);
  // The selection is static and outlives the test, so it is put back to None for the tests that
  // follow in the same process.
  ConsoleSelectionController::SelectedConsole(::Console::None);
  EXPECT_EQ(ConsoleSelectionController::Name(::Console::Switch), "Switch");
}

}  // namespace
