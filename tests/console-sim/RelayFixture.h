// The console simulator behind `companion udp-relay` (its own process, so its pace does not hang
// on the test's frame loop): the relay starts with the fault flags given and says, when it
// stops, what it did.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/commands/Process.h"
#include "tests/console-sim/ConsoleSimFixture.h"

namespace Testing {

// What `companion udp-relay` says it did when it stops.
struct RelayCounts {
  long received = 0, forwarded = 0, dropped = 0, duplicated = 0, heldBack = 0;
};

class RelayTest : public ConsoleSimTest {
 protected:
  // Starts `companion udp-relay` in front of the console, with the fault flags given.
  void StartRelay(std::vector<std::string> p_faults) {
    std::vector<std::string> args = {"udp-relay", "--to-port", std::to_string(sim->Port())};
    args.insert(args.end(), p_faults.begin(), p_faults.end());
    relay = std::make_unique<Process>(args, dir / "relay.log");
    const auto port = relay->WaitFor(R"(relaying 127\.0\.0\.1:(\d+))", std::chrono::seconds(5));
    ASSERT_TRUE(port) << relay->Output();
    relayPort = std::stoi(*port);
  }
  RelayCounts StopRelay() {
    relay->Signal(SIGTERM);
    EXPECT_EQ(relay->Wait(std::chrono::seconds(5)), 0);
    RelayCounts counts;
    const std::string output = relay->Output();
    const auto at = output.find("relay stopped: ");
    EXPECT_NE(at, std::string::npos) << output;
    if (at != std::string::npos) {
      std::sscanf(output.c_str() + at,
                  "relay stopped: %ld received, %ld forwarded, %ld dropped, %ld duplicated, %ld held back",
                  &counts.received, &counts.forwarded, &counts.dropped, &counts.duplicated, &counts.heldBack);
    }
    return counts;
  }
  TestPhone& PhoneThroughRelay() {
    TestPhone& phone = NewPhone();
    phone.Connect(relayPort, kCode, TestKeys());
    EXPECT_TRUE(PumpUntil([&] { return phone.client->IsConnected(); }, 8.0));
    return phone;
  }

  TempDir dir;
  std::unique_ptr<Process> relay;
  int relayPort = 0;
};

}  // namespace Testing
