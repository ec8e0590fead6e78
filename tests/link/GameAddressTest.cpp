// Which game addresses of a pairing answer get the connection requests (they carry the code).
#include <gtest/gtest.h>

#include <ostream>

#include "link/GameAddress.h"

namespace {

struct Address {
  const char* name;
  const char* text;
  bool usable;
};
// Makes GoogleTest print the case's name in place of the struct's bytes.
void PrintTo(const Address& p_address, std::ostream* p_out) { *p_out << p_address.name; }

class GameAddress : public ::testing::TestWithParam<Address> {};

TEST_P(GameAddress, OnlyOneHostsNumericAddressIsUsable) {
  // The result is the text of the problem, and an empty text means the address can be used.
  const std::string problem = Haldor::Network::Client::GameAddressProblem(GetParam().text);
  EXPECT_EQ(problem.empty(), GetParam().usable) << problem;
  // The problem text may end up on a terminal, so the escape byte of a bad address must not be
  // carried into it.
  EXPECT_EQ(problem.find('\x1b'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Table, GameAddress,
    ::testing::Values(Address{"Private", "192.168.1.20", true}, Address{"PrivateTen", "10.0.0.7", true},
                      Address{"Loopback", "127.0.0.1", true}, Address{"LoopbackV6", "::1", true},
                      Address{"LinkLocalV6", "fe80::1", true}, Address{"Unspecified", "0.0.0.0", false},
                      Address{"UnspecifiedV6", "::", false}, Address{"Broadcast", "255.255.255.255", false},
                      Address{"Multicast", "224.0.0.1", false}, Address{"MulticastTop", "239.255.255.250", false},
                      Address{"MulticastV6", "ff02::1", false}, Address{"MappedMulticast", "::ffff:224.0.0.1", false},
                      Address{"HostName", "console.lan", false}, Address{"Empty", "", false},
                      Address{"WithEscape", "10.0.0.7\x1b[2J", false}),
    [](const auto& p_info) { return std::string(p_info.param.name); });

}  // namespace
