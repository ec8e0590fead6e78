// The form texts of the pairing clients, their escaping, their URLs and the machine's addresses.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include "pairing/AppConnector.h"
#include "pairing/Base64.h"
#include "pairing/ConsoleConnector.h"
#include "pairing/FormEscape.h"
#include "pairing/IPManager.h"
#include "platform/engine/Settings.h"
#include "tests/pairing/PairingFixture.h"

using Haldor::Companion::Base64;
using Haldor::Companion::EscapeFormData;
using Haldor::Companion::IPManager;

namespace {

// Pins the exact texts the pairing clients send and the helpers behind them. The form and URL
// tests build clients inside a runtime set to Android, which is where platform=Android in the
// expected texts comes from, and decode the Base64 to compare readable fields. The escaping and
// address tests need no runtime: they call static functions, partly on a fixed interface table and
// partly on the machine's own interfaces.
class FormTexts : public ::testing::Test {
 protected:
  // Settings are shared by the whole process, so a host set in one test must not reach the next.
  ~FormTexts() override { Engine::Settings::Clear(); }
  Testing::TestRuntime rt{Testing::AndroidPhone()};
};

TEST_F(FormTexts, TheCompanionFormKeepsItsFieldOrderAndItsValuesAsTheyAre) {
  Haldor::Companion::App::AppConnector client(nullptr, "HARBORLIGHT42");
  const std::string first = client.GetPostDataForCompanionConnect("1234");
  const std::string second = client.GetPostDataForCompanionConnect("98&7");  // the builder starts afresh
  EXPECT_EQ(Base64::Base64Utf8Decode(first),
            "pairingCode=1234&companionCode=HARBORLIGHT42&clientVersion=1.0&platform=Android");
  EXPECT_EQ(Base64::Base64Utf8Decode(second),
            "pairingCode=98&7&companionCode=HARBORLIGHT42&clientVersion=1.0&platform=Android");
  // Pins the encoded form too: the text has 79 bytes, one more than a multiple of three, so it
  // fills 108 characters and ends in two equals signs.
  EXPECT_EQ(first,
            "cGFpcmluZ0NvZGU9MTIzNCZjb21wYW5pb25Db2RlPUhBUkJPUkxJR0hUNDImY2xpZW50VmVyc2lvbj0xLjAmcGxhdGZvcm09QW5k"
            "cm9pZA==");
}

TEST_F(FormTexts, TheConsoleFormCarriesTheTitleAndTheLastLocalIPv4Address) {
  Haldor::Companion::Console::ConsoleConnector client(nullptr, "T42");
  // Asked from the machine at run time, so the expected text fits whatever network the test runs
  // on.
  const std::string ip = IPManager::GetIP(IPManager::ADDRESSFAM::IPv4);
  // The argument leaves no trace in the form: this call and the one without it give the same text.
  EXPECT_EQ(Base64::Base64Utf8Decode(client.GetPostDataForConsoleConnect({"unused"})),
            "titleId=T42&clientVersion=1.0&platform=Android&localIp=" + ip);
  EXPECT_EQ(Base64::Base64Utf8Decode(client.GetPostDataForConsoleConnect()),
            "titleId=T42&clientVersion=1.0&platform=Android&localIp=" + ip);
}

TEST_F(FormTexts, UrlsAreTheHttpsBaseAddressOfTheHostSettingAndTheEndpoint) {
  Engine::Settings::SetString("pairing.host", "pair.example:9443");
  Haldor::Companion::App::AppConnector app(nullptr, "HARBORLIGHT42");
  Haldor::Companion::Console::ConsoleConnector console(nullptr, "T42");
  EXPECT_EQ(app.GetServerEndpoint(), "https://pair.example:9443");
  EXPECT_EQ(app.PingURL(), "https://pair.example:9443/ping");
  EXPECT_EQ(app.SendCodeRequestURL(), "https://pair.example:9443/companionconnect");
  EXPECT_EQ(console.CodeRequestURL(), "https://pair.example:9443/consoleconnect");
  Engine::Settings::Clear();
  // With the setting cleared, a new client falls back to localhost and port 8443.
  EXPECT_EQ(Haldor::Companion::App::AppConnector(nullptr, "X").PingURL(), "https://localhost:8443/ping");
}

TEST(FormEscape, EscapesTheTwentyFiveCharactersAndEveryByteOutsidePrintableAscii) {
  const std::string special = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
  ASSERT_EQ(special.size(), 25u);
  for (const char c : special) {
    char expected[4];
    // Two lower-case hex digits after the percent sign: '/' is 0x2f and becomes %2f, which with
    // the terminator fills the four chars.
    std::snprintf(expected, sizeof expected, "%%%02x", static_cast<unsigned char>(c));
    EXPECT_EQ(EscapeFormData(std::string(1, c)), expected) << c;
  }
  EXPECT_EQ(EscapeFormData("aZ09-_.~*() "), "aZ09-_.~*() ");  // kept as they are, space included
  // The explicit length of 5 is needed because the first byte is zero; without it the string would
  // be empty. The last two bytes are one UTF-8 character, escaped byte by byte.
  EXPECT_EQ(EscapeFormData(std::string("\x00\x1f\x7f\xc3\xa4", 5)), "%00%1f%7f%c3%a4");
  // The Base64 signs +, / and = are all escaped, so 8 characters grow to 16.
  EXPECT_EQ(EscapeFormData("ab+/cd=="), "ab%2b%2fcd%3d%3d");
  EXPECT_EQ(EscapeFormData(""), "");
}

TEST(IPManagerWalk, TakesTheAddressesOfOneFamilyInOrderWithTheLastOneAsTheIP) {
  const std::vector<Engine::NetworkInterface> interfaces = {
      {"lo", AF_INET, "127.0.0.1", true, true, true},
      {"eth0", AF_INET, "10.0.0.5", true, true, false},
      {"eth0", AF_INET6, "fe80::1%eth0", true, true, false},
      {"wlan0", AF_INET, "192.168.1.7", false, false, false},  // down, still taken
      {"wlan0", AF_INET6, "2001:db8::7", true, true, false},
  };
  using Fam = IPManager::ADDRESSFAM;
  EXPECT_EQ(IPManager::GetAllIPs(interfaces, Fam::IPv4, false),
            (std::vector<std::string>{"127.0.0.1", "10.0.0.5", "192.168.1.7"}));
  // The last match wins even though that interface is down.
  EXPECT_EQ(IPManager::GetIP(interfaces, Fam::IPv4), "192.168.1.7");
  EXPECT_EQ(IPManager::GetAllIPs(interfaces, Fam::IPv6, true),
            (std::vector<std::string>{"fe80::1%eth0", "2001:db8::7"}));  // no details for IPv6
  // The name is right-aligned in 8 columns and the type in 10: "lo" gets six spaces and "Loopback"
  // two. "Wireless80211" has 13 characters, so it gets no space and is not cut.
  EXPECT_EQ(IPManager::GetAllIPs(interfaces, Fam::IPv4, true),
            (std::vector<std::string>{"127.0.0.1      lo  Loopback", "10.0.0.5    eth0  Ethernet",
                                      "192.168.1.7   wlan0Wireless80211"}));
  // Both entries are IPv6, so nothing matches and the result is an empty string, not an error.
  EXPECT_EQ(IPManager::GetIP({interfaces[2], interfaces[4]}, Fam::IPv4), "");
  EXPECT_EQ(IPManager::GetIP({}, Fam::IPv6), "");
}

TEST(IPManagerWalk, TheMachinesAddressesComeFromItsInterfaces) {
  const auto interfaces = Engine::ListNetworkInterfaces();
  std::string lastIPv4;
  std::size_t count = 0;
  // Repeats the walk by hand: the last IPv4 entry is the expected IP, and the count shows that no
  // address is dropped or merged.
  for (const auto& entry : interfaces) {
    if (entry.family == AF_INET) {
      lastIPv4 = entry.address;
      ++count;
    }
  }
  EXPECT_EQ(IPManager::GetIP(IPManager::ADDRESSFAM::IPv4), lastIPv4);
  EXPECT_EQ(IPManager::GetAllIPs(IPManager::ADDRESSFAM::IPv4, true).size(), count);
  EXPECT_GE(count, 1u);  // loopback at least
  // Checked only on a machine without IPv6, where the list must be empty.
  if (!IPManager::SupportsIPv6()) {
    EXPECT_TRUE(IPManager::GetAllIPs(IPManager::ADDRESSFAM::IPv6, false).empty());
  }
}

}  // namespace
