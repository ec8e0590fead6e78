// The words the phone prints after "link down: " for each reason the library gives.
#include <gtest/gtest.h>

#include <cerrno>

#include "link/LinkDownReason.h"

namespace {

using Haldor::LiteNetNetworking::DisconnectCause;

struct Reason {
  Net::DisconnectReason reason;
  const char* words;
};

// Prints the reason's name in a failure message in place of the struct's bytes.
void PrintTo(const Reason& p_reason, std::ostream* p_out) { *p_out << Net::ToString(p_reason.reason); }

class LinkDownWords : public ::testing::TestWithParam<Reason> {};

// The figures are filled in for each reason, so the exact comparison also shows which words must
// leave them out: Rejected ignores the socket error, and only ConnectionFailed names the endpoint
// and the attempts.
TEST_P(LinkDownWords, NameWhatHappenedWithItsFigures) {
  DisconnectCause cause;
  cause.Reason = GetParam().reason;
  cause.EndPoint = Net::NetEndPoint("127.0.0.1", 9050);
  cause.ConnectAttempts = 10;
  // Printed in seconds: 5000 ms becomes "5 s", with no decimals.
  cause.DisconnectTimeoutMs = 5000;
  cause.SocketErrorCode = EHOSTUNREACH;
  EXPECT_EQ(Haldor::Network::Client::LinkDownReason(cause), GetParam().words);
}

// The test names come from the reasons themselves, so a reason can be listed only once; a second
// row would give a duplicate name.
INSTANTIATE_TEST_SUITE_P(
    EveryReason, LinkDownWords,
    ::testing::Values(
        Reason{Net::DisconnectReason::Rejected, "the console refused the connection code"},
        Reason{Net::DisconnectReason::ConnectionFailed, "no answer from 127.0.0.1:9050 after 10 attempts"},
        Reason{Net::DisconnectReason::RemoteClose, "the console closed the link"},
        Reason{Net::DisconnectReason::Timeout, "timed out after 5 s of silence"},
        Reason{Net::DisconnectReason::HostUnreachable, "the console's address cannot be reached (HostUnreachable)"},
        Reason{Net::DisconnectReason::InvalidProtocol, "the console speaks another version of the link's protocol"},
        Reason{Net::DisconnectReason::LocalDisconnect, "the phone closed the link"},
        Reason{Net::DisconnectReason::UnknownHost, "the console's address could not be resolved"}),
    [](const auto& p_info) { return std::string(Net::ToString(p_info.param.reason)); });

// 2500 ms gives "2.5 s", so the division must not drop the fraction. No endpoint is set, as the
// words for a timeout do not use one.
TEST(LinkDownWords, ATimeOutOfAnotherLengthSaysSo) {
  DisconnectCause cause;
  cause.Reason = Net::DisconnectReason::Timeout;
  cause.DisconnectTimeoutMs = 2500;
  EXPECT_EQ(Haldor::Network::Client::LinkDownReason(cause), "timed out after 2.5 s of silence");
}

}  // namespace
