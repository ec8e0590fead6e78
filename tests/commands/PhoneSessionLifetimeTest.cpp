// Regression: the phone session's handlers on its capture and transport (lambdas holding the
// session) were never removed, so the phone object, kept across scenes, called into a session
// that had ended.
#include <gtest/gtest.h>

#include "cli/PhoneSession.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace {

TEST(PhoneSessionLifetime, AnEndedSessionLeavesNoHandlerOnTheObjectThatOutlivesIt) {
  Testing::TestRuntime rt;
  Haldor::LiteNetNetworking::LiteNetClient* transport = nullptr;
  MicrophoneSmartphoneManager* microphone = nullptr;
  std::size_t connected = 0, received = 0, disconnected = 0, samples = 0;
  {
    Cli::PhoneSession phone(9);
    transport = phone.transport;
    microphone = phone.microphone;
    connected = transport->OnConnectedPeer.Count();
    received = transport->OnReceive.Count();
    disconnected = transport->OnDisconnectedPeer.Count();
    samples = microphone->OnNewAudioData.Count();
  }
  ASSERT_NE(Engine::GameObject::Find("Phone"), nullptr) << "the phone object is kept across scenes";
  EXPECT_EQ(transport->OnConnectedPeer.Count(), connected - 1);
  EXPECT_EQ(transport->OnReceive.Count(), received - 1);
  EXPECT_EQ(transport->OnDisconnectedPeer.Count(), disconnected - 1);
  EXPECT_EQ(microphone->OnNewAudioData.Count(), samples - 1);
}

}  // namespace
