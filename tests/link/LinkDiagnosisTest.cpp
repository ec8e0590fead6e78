// What the phone tells the user when the link does not come up: only what it can observe (a
// refusal, a closed port, where the console's address lies against its own networks), and
// "could be A or B" where it cannot tell them apart.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <cerrno>

#include "link/LinkDownReason.h"

namespace {

using Haldor::LiteNetNetworking::DisconnectCause;
using Haldor::Network::Client::DiagnoseLinkDown;
using Haldor::Network::Client::LinkDownKind;

// Builds an IPv4 entry that is up and running, so the cases differ only in address, prefix and
// loopback flag.
Engine::NetworkInterface Interface(const char* p_name, const char* p_address, int p_prefix, bool p_loopback = false) {
  Engine::NetworkInterface entry;
  entry.name = p_name;
  entry.family = AF_INET;
  entry.address = p_address;
  entry.prefixLength = p_prefix;
  entry.up = entry.running = true;
  entry.loopback = p_loopback;
  return entry;
}

// A phone on a home Wi-Fi, as getifaddrs lists it.
const std::vector<Engine::NetworkInterface> kHomeWifi = {Interface("lo", "127.0.0.1", 8, true),
                                                         Interface("wlan0", "192.168.1.23", 24)};

// One lost link as the phone sees it (reason, socket error, console address, own interfaces) and
// the diagnosis expected from it.
struct Case {
  const char* name;
  Net::DisconnectReason reason;
  // An errno value, or 0 when the socket reported none.
  int socketError;
  const char* console;
  std::vector<Engine::NetworkInterface> interfaces;
  LinkDownKind kind;
  // Compared in full, unlike the words, of which only a part has to match.
  const char* term;
  const char* says;  // a part of the words
};

// Lets GoogleTest name the case when it fails, in place of dumping the struct's bytes.
void PrintTo(const Case& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class LinkDiagnosis : public ::testing::TestWithParam<Case> {};

// The diagnosis is computed from the cause and the interface list handed to it, so no case needs a
// real socket or a real network.
TEST_P(LinkDiagnosis, SaysWhatThePhoneObserved) {
  const Case& given = GetParam();
  DisconnectCause cause;
  cause.Reason = given.reason;
  cause.SocketErrorCode = given.socketError;
  // The port is the same in each case, which is why the expected words can name 9050.
  cause.EndPoint = Net::NetEndPoint(given.console, 9050);
  // Shows up in the words of a failed connection, as in "after 10 attempts".
  cause.ConnectAttempts = 10;
  const auto diagnosis = DiagnoseLinkDown(cause, given.interfaces);
  EXPECT_EQ(diagnosis.Kind, given.kind);
  EXPECT_EQ(diagnosis.Term, given.term);
  // Only a part is searched for, and the whole text is printed when it is not found. The timeout
  // cases use this to leave out the number of seconds, as the test sets no timeout length.
  EXPECT_NE(diagnosis.Words.find(given.says), std::string::npos) << diagnosis.Words;
}

using R = Net::DisconnectReason;
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkDiagnosis,
    ::testing::Values(
        Case{"OtherSubnet", R::ConnectionFailed, 0, "10.0.7.5", kHomeWifi, LinkDownKind::OtherNetwork,
             "LINKDOWN_OTHER_NETWORK",
             "no answer from 10.0.7.5:9050 after 10 attempts: the game is at 10.0.7.5; this phone is on "
             "192.168.1.0/24: join the console's Wi-Fi"},
        Case{"NoNetworkAtAll",
             R::HostUnreachable,
             ENETUNREACH,
             "192.168.1.50",
             {Interface("lo", "127.0.0.1", 8, true)},
             LinkDownKind::OtherNetwork,
             "LINKDOWN_OTHER_NETWORK",
             "this phone is on no network"},
        Case{"SameSubnetSilent", R::ConnectionFailed, 0, "192.168.1.50", kHomeWifi, LinkDownKind::NoAnswer,
             "LINKDOWN_NO_ANSWER",
             "the console is on this phone's network (192.168.1.0/24) but answers nothing: the Wi-Fi keeps its "
             "devices apart (client isolation, a guest network), a firewall drops the game's port, or the console is "
             "off"},
        Case{"SameSubnetNoNeighbour", R::HostUnreachable, EHOSTUNREACH, "192.168.1.50", kHomeWifi,
             LinkDownKind::NoAnswer, "LINKDOWN_NO_ANSWER", "client isolation"},
        Case{"PortClosed", R::ConnectionFailed, ECONNREFUSED, "192.168.1.50", kHomeWifi, LinkDownKind::PortClosed,
             "LINKDOWN_PORT_CLOSED",
             "the console at 192.168.1.50 answers, but nothing listens on port 9050: the game is not waiting for "
             "phones"},
        Case{"CodeRefused", R::Rejected, 0, "192.168.1.50", kHomeWifi, LinkDownKind::CodeRefused,
             "LINKDOWN_CODE_REFUSED", "the console refused the connection code"},
        // Silence after the link was up: the screen names both causes.
        Case{"DroppedMidSong", R::Timeout, 0, "192.168.1.50", kHomeWifi, LinkDownKind::Other, "LINKDOWN_SILENCE",
             "of silence: this phone's network changed or dropped, or the game ended"},
        // Silence while the console's machine answered "port unreachable": the game's port closed.
        Case{"PortClosedMidSong", R::Timeout, ECONNREFUSED, "192.168.1.50", kHomeWifi, LinkDownKind::PortClosed,
             "LINKDOWN_PORT_CLOSED",
             "s of silence; the console at 192.168.1.50 answers that nothing listens on port 9050 "
             "any more: the game quit"}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

TEST(PhonesNetworks, AnAddressIsOnAnInterfacesNetworkByItsPrefix) {
  const auto wifi = Interface("wlan0", "192.168.1.23", 23);
  EXPECT_TRUE(Engine::IsOnNetworkOf(wifi, "192.168.0.9"));
  EXPECT_TRUE(Engine::IsOnNetworkOf(wifi, "192.168.1.254"));
  EXPECT_FALSE(Engine::IsOnNetworkOf(wifi, "192.168.2.1"));
  EXPECT_FALSE(Engine::IsOnNetworkOf(wifi, "fe80::1"));
  EXPECT_FALSE(Engine::IsOnNetworkOf(Interface("wlan0", "192.168.1.23", -1), "192.168.1.24"));
}

}  // namespace
