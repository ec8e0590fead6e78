// A manager that lives in static storage is destroyed after the main thread's own thread storage
// is gone: its goodbye to the remote must still go out, from buffers the library still owns.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/net/NetManager.h"
#include "tests/net/NetTestSupport.h"

namespace {

bool PollBoth(Net::NetManager& p_a, Net::NetManager& p_b, const std::function<bool()>& p_done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  while (std::chrono::steady_clock::now() < deadline) {
    p_a.PollEvents();
    p_b.PollEvents();
    if (p_done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return p_done();
}

// Built first, so destroyed last: after the client's destructor it reports what the server saw.
struct ServerSide {
  NetTest::Recorder events;
  Net::NetManager manager{&events};
  ~ServerSide() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (events.disconnected.empty() && std::chrono::steady_clock::now() < deadline) {
      manager.PollEvents();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const bool closed =
        !events.disconnected.empty() && events.disconnected[0].reason == Net::DisconnectReason::RemoteClose;
    std::fputs(closed ? "server saw the remote close\n" : "server saw no disconnect\n", stderr);
  }
};

[[noreturn]] void ConnectInStaticStorageThenExit() {
  static ServerSide server;
  static NetTest::Recorder clientEvents;
  static Net::NetManager client(&clientEvents);
  if (!server.manager.Start() || !client.Start()) std::exit(3);
  client.Connect("127.0.0.1", server.manager.LocalPort(), "key");
  if (!PollBoth(server.manager, client, [] { return !clientEvents.connected.empty(); })) std::exit(4);
  // A message sent from this thread first, so that every buffer of the send path has been used.
  const std::uint8_t hello[] = {1, 2, 3};
  clientEvents.connected[0]->Send(hello, sizeof hello, Net::DeliveryMethod::ReliableOrdered);
  std::exit(0);
}

TEST(StaticTeardown, AManagerDestroyedAtExitStillSaysGoodbye) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ConnectInStaticStorageThenExit(), ::testing::ExitedWithCode(0), "server saw the remote close");
}

}  // namespace
