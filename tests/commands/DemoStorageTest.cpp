// `companion demo` keeps its console's registration and the phone's stored pairing in the
// demo's own folder of the data folder.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>

#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

namespace {

using namespace std::chrono_literals;

// Fault: the preferences lived in memory, so a pairing made by one demo was gone for the next,
// and a second demo always paired anew with a PIN.
TEST(DemoStorage, ThePairingMadeByOneDemoIsFoundByTheNext) {
  Testing::TempDir data;
  const std::vector<std::string> args{"--data", data.path().string(),   "demo", "--seconds", "1", "--fast",
                                      "--out",  (data / "out").string()};
  const auto first = Testing::Run(args, data / "first.txt", 30s);
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_NE(first.output.find("the console shows PIN"), std::string::npos) << first.output;
  EXPECT_EQ(first.output.find("stored pairing reconnected"), std::string::npos) << first.output;

  const auto second = Testing::Run(args, data / "second.txt", 30s);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("the stored pairing reconnected (no PIN)"), std::string::npos) << second.output;
  EXPECT_EQ(second.output.find("the console shows PIN"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("recording against what the app captured: match"), std::string::npos) << second.output;

  // Kept in the demo's folder, never in the store the other commands use.
  EXPECT_TRUE(std::filesystem::exists(data / "demo" / "preferences.sqlite3"));
  EXPECT_TRUE(std::filesystem::exists(data / "demo" / "console.sqlite3"));
  EXPECT_FALSE(std::filesystem::exists(data / "preferences.sqlite3"));
}

// A kept console that cannot come back (its port is taken) registers anew: the phone pairs with a
// PIN, and the new pairing replaces the stored one.
TEST(DemoStorage, AKeptConsoleThatCannotComeBackPairsAnew) {
  Testing::TempDir data;
  const std::vector<std::string> args{"--data", data.path().string(), "demo", "--seconds", "1",
                                      "--fast", "--platform",         "PS4",  "--out",     (data / "out").string()};
  const auto first = Testing::Run(args, data / "first.txt", 30s);
  ASSERT_EQ(first.status, 0) << first.output;
  const std::regex listening("listens on port ([0-9]+)");
  std::smatch port;
  ASSERT_TRUE(std::regex_search(first.output, port, listening)) << first.output;

  // Something else holds the console's port now.
  const int blocker = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_ANY);
  address.sin_port = htons(static_cast<std::uint16_t>(std::stoi(port[1].str())));
  ASSERT_EQ(::bind(blocker, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const auto second = Testing::Run(args, data / "second.txt", 30s);
  ::close(blocker);
  ASSERT_EQ(second.status, 0) << second.output;
  EXPECT_NE(second.output.find("the kept console could not start again"), std::string::npos) << second.output;
  EXPECT_NE(second.output.find("the console shows PIN"), std::string::npos) << second.output;

  const auto third = Testing::Run(args, data / "third.txt", 30s);
  ASSERT_EQ(third.status, 0) << third.output;
  EXPECT_NE(third.output.find("the stored pairing reconnected (no PIN)"), std::string::npos) << third.output;
}

}  // namespace
