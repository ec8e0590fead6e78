// Pairing answers a hostile pairing service (or a forger of its answers) can send, driven through
// the phone's session as the `phone` command runs it. Regressions: a game address with ESC and a
// newline reached the terminal and the log raw; 0.0.0.0, 255.255.255.255 and multicast addresses
// were accepted and got the connection requests (which carry the code); wrong-length keys or a
// host name printed an error and then hung until the 30 s link time-out.
#include <gtest/gtest.h>

#include <ostream>

#include "cli/PhoneSession.h"
#include "link/NetworkController.h"
#include "pairing/Responses.h"
#include "platform/engine/Log.h"
#include "tests/support/TestRuntime.h"

namespace {

const std::string kKey = std::string(43, 'A') + "=";  // Base64 of 32 zero bytes

struct Answer {
  const char* name;
  std::string gameLocalIp;
  std::string encKey;
  bool refused;  // the link is down at once
};
void PrintTo(const Answer& p_answer, std::ostream* p_out) { *p_out << p_answer.name; }

class HostileAnswer : public ::testing::TestWithParam<Answer> {};

bool HasControlBytes(const std::string& p_text) {
  for (unsigned char c : p_text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

TEST_P(HostileAnswer, IsRefusedAtOnceOrUsedAndNothingRawReachesTheOutput) {
  const Answer& answer = GetParam();
  Testing::TestRuntime rt;
  Engine::LogCapture log;
  std::vector<std::string> said;
  {
    Cli::PhoneSession phone(9);  // the discard port: nothing on this machine answers
    phone.print = [&](const std::string& p_line) { said.push_back(p_line); };
    Haldor::Companion::CompanionConnectResponse pairing;
    pairing.success = true;
    Haldor::Companion::CompanionConnectResult result;
    result.code = "HOSTILE1";
    result.gameLocalIp = answer.gameLocalIp;
    result.encKey = answer.encKey;
    result.authKey = kKey;
    result.platform = "XB1";
    pairing.Result = result;
    phone.Connect(pairing, ::Console::XB1);
    rt.Frame(0.02);
    EXPECT_EQ(phone.stats().linkDown, answer.refused) << log.Dump();
    if (answer.refused) {
      EXPECT_FALSE(phone.stats().linkDownReason.empty());
    }
    phone.Disconnect();
    rt.Frame(0.02);
  }
  for (const auto& line : said) EXPECT_FALSE(HasControlBytes(line)) << line;
  for (const auto& line : log.Lines()) EXPECT_FALSE(HasControlBytes(line.text)) << line.text;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HostileAnswer,
    ::testing::Values(Answer{"EscapeAndNewline", "127.0.0.1\x1b[2J\nforged line", kKey, true},
                      Answer{"HostName", "console.lan", kKey, true}, Answer{"Unspecified", "0.0.0.0", kKey, true},
                      Answer{"UnspecifiedV6", "::", kKey, true}, Answer{"Broadcast", "255.255.255.255", kKey, true},
                      Answer{"Multicast", "224.0.0.251", kKey, true}, Answer{"MulticastV6", "ff02::1", kKey, true},
                      Answer{"MappedBroadcast", "::ffff:255.255.255.255", kKey, true},
                      Answer{"ShortKey", "127.0.0.1", "AAAA", true}, Answer{"Loopback", "127.0.0.1", kKey, false}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace

namespace {

// Regression: a console (or, on a clear link, anyone who forges its messages) repeating MIC_ON
// or ASSIGN thousands of times a second printed a terminal line for each of them.
TEST(CommandFlood, PrintsTheFirstOfEachKindThenACount) {
  Testing::TestRuntime rt;
  std::vector<std::string> said;
  {
    Cli::PhoneSession phone(9);
    phone.print = [&](const std::string& p_line) { said.push_back(p_line); };
    for (int i = 0; i < 1000; ++i) {
      Haldor::Network::Client::NetworkController::OnMicrophoneOnReceived.Invoke();
      Haldor::Network::Client::NetworkController::OnAssignMessage.Invoke(
          "Player 2", Haldor::Network::Client::Color{0, 0.45f, 1, 1});
    }
    EXPECT_EQ(phone.stats().micOn, 1000);
    EXPECT_EQ(phone.stats().assignments.size(), 1000u);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0], "MIC_ON: capturing");
    EXPECT_EQ(said[1].rfind("ASSIGN Player 2 #0073FF", 0), 0u) << said[1];
    phone.FlushCommandLines();
    ASSERT_EQ(said.size(), 4u);
    const std::string counts = said[2] + "\n" + said[3];
    EXPECT_NE(counts.find("MIC_ON: 999 more like it"), std::string::npos) << counts;
    EXPECT_NE(counts.find("ASSIGN: 999 more like it"), std::string::npos) << counts;
  }
}

}  // namespace
