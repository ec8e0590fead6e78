// `companion demo` keeps its console's registration and the phone's stored pairing in the
// demo's own folder of the data folder.
#include <gtest/gtest.h>

#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

// Fault: the preferences lived in memory, so a pairing made by one demo was gone for the next,
// and a second demo always paired anew with a PIN.
TEST(DemoStorage, ThePairingMadeByOneDemoIsFoundByTheNext) {
  Testing::TempDir data;
  const std::vector<std::string> args{"--data", data.path().string(), "demo", "--seconds", "1", "--fast",
                                      "--out", (data / "out").string()};
  const auto first = Testing::Run(args, data / "first.txt", 30s);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("the console shows PIN"), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("stored pairing reconnected"), std::string::npos) << first.output;

  const auto second = Testing::Run(args, data / "second.txt", 30s);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("the stored pairing reconnected (no PIN)"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("the console shows PIN"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("recording against what the phone sent: match"), std::string::npos) << second.output;

  // Kept in the demo's folder, never in the store the other commands use.
  EXPECT_TRUE(std::filesystem::exists(data / "demo" / "preferences.sqlite3"));
  EXPECT_TRUE(std::filesystem::exists(data / "demo" / "console.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(data / "preferences.sqlite3"));
}

}  // namespace
