#include <gtest/gtest.h>

#include "app/GameGlobals.h"
#include "audio/AudioData.h"
#include "link/LiteNetGameClient.h"
#include "link/NetworkController.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"

using Haldor::Network::Client::LinkState;
using Haldor::Network::Client::LiteNetGameClient;
using Haldor::Network::Client::NetworkController;
using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::NetworkMsg;
using Haldor::Network::Client::TitleStateDescription;

namespace {

TEST(NetworkController, WithoutAClientThePassThroughsAreHarmless) {
  NetworkController::Instance(nullptr);
  NetworkController::ChooseConsole(::Console::Steam);
  EXPECT_EQ(NetworkController::Instance(), nullptr);
  EXPECT_EQ(NetworkController::ConnectionState(), LinkState::NotInitialized);
  EXPECT_EQ(NetworkController::GetLatency(), 0.0f);
  EXPECT_EQ(NetworkController::PairedConsole(), nullptr);
  EXPECT_EQ(NetworkController::CurrentTitle(), nullptr);
  AudioData samples;
  NetworkController::Discover();
  NetworkController::ResetDiscovery();
  NetworkController::Disconnect();
  NetworkController::SendAudioData(samples);
  NetworkController::SendMessage(NetworkMsg(NetworkMessageType::PAUSE));
  // The relays raise events nobody may be listening to: an empty event raises nothing.
  NetworkController::OnOnAssignMessage("1", Haldor::Network::Client::Color{1, 0, 0, 1});
  NetworkController::OnOnConnectionStateChanged(LinkState::Initialized);
  NetworkController::OnOnDiscoveryCompleted();
  NetworkController::OnOnMessageReceived(NetworkMsg(NetworkMessageType::PAUSE));
  NetworkController::OnOnMicrophoneOffReceived();
  NetworkController::OnOnMicrophoneOnReceived();
  NetworkController::OnOnPresenceUpdated(nullptr);
  NetworkController::OnOnTitleStateChanged(TitleStateDescription("Cantora 2019", 0, "QX_2019"));
  NetworkController::OnOnCalibrationReceived(0.5f);
}

TEST(NetworkController, SwitchingConsolesKeepsOneRelayPerEvent) {
  Testing::TestRuntime rt;
  auto* game = Engine::GameObject::Create("Game")->AddComponent<LiteNetGameClient>();
  int micOn = 0;
  std::vector<LinkState> states;
  // The handlers sit on the facade's static events, not on the client, so they can be registered
  // before a client is chosen. They capture locals by reference and must not stay registered past
  // this test.
  Engine::Subscription<> onMic(NetworkController::OnMicrophoneOnReceived, [&] { ++micOn; });
  Engine::Subscription<LinkState> onState(NetworkController::OnConnectionStateChanged,
                                          [&](LinkState p_state) { states.push_back(p_state); });
  NetworkController::ChooseConsole(::Console::PS4);
  NetworkController::ChooseConsole(::Console::XB1);
  NetworkController::ChooseConsole(::Console::None);  // keeps the client
  ASSERT_EQ(NetworkController::Instance(), game);
  // Each event is raised once on the client after three choices. If every choice added a relay,
  // micOn would exceed 1 and states would hold repeats.
  game->OnMicrophoneOnReceived().Invoke();
  game->ConnectionState(LinkState::Initialized);
  EXPECT_EQ(micOn, 1);
  EXPECT_EQ(states, std::vector<LinkState>{LinkState::Initialized});
  // The LAN client keeps calibration to itself: nothing reaches the facade's calibration event.
  EXPECT_EQ(game->OnFloatReceived().Count(), 1u);  // only the facade's relay listens
  // The facade is static, so the client is let go here, before the runtime that holds it goes out
  // of scope.
  NetworkController::Instance(nullptr);
}

TEST(NetworkController, TheAuthorizedTitlesFollowTheProduct) {
  EXPECT_EQ(NetworkController::TitlesFor(SKU::QX).size(), 4u);
  EXPECT_EQ(NetworkController::TitlesFor(SKU::ZEP).size(), 1u);
  EXPECT_EQ(NetworkController::TitlesFor(SKU::RW).size(), 1u);
  const auto all = NetworkController::TitlesFor(SKU::ALL);
  // 4 + 1 + 1 titles, with the four QX ones first, so index 4 is the first title past them.
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all[4]->DisplayName(), "Chartbreak Sing 2");
  EXPECT_EQ(all[5]->GameId(), "RW_2019");
  EXPECT_NE(all[0]->TitleId(), all[1]->TitleId());
  // Zero is a value a listed title can have, as Cantora 2020 shows in the next test, so only
  // chosen entries are checked.
  EXPECT_NE(all[0]->TitleId(), 0);
  EXPECT_NE(all[4]->TitleId(), 0);
  EXPECT_TRUE(NetworkController::TitlesFor(static_cast<SKU>(9)).empty());

  Testing::TestRuntime rt;
  // Earlier tests may have left titles in the static list, so growth is measured: two components
  // at four titles each make 8.
  const std::size_t before = NetworkController::AuthorizedTitles().size();
  Engine::GameObject::Create("Facade")->AddComponent<NetworkController>();
  Engine::GameObject::Create("Facade2")->AddComponent<NetworkController>();
  EXPECT_EQ(NetworkController::AuthorizedTitles().size(), before + 8);  // appended, never emptied
}

TEST(NetworkController, TitleTextFormWritesTheIdentifierAsEightHexDigits) {
  const auto qx = NetworkController::TitlesFor(SKU::QX);
  const auto& cantora2020 = dynamic_cast<const TitleStateDescription&>(*qx[3]);
  EXPECT_EQ(cantora2020.ToString(),
            "TitleStateDescription : [DisplayName:Cantora 2020|GameId:QX_2020|TitleId:0x00000000|State:NotLaunch]");
  TitleStateDescription focused("X", 0x1A2B, "QX_2019");
  focused.TitleState = Haldor::Network::Client::TitleState::Focused;
  EXPECT_EQ(focused.ToString(),
            "TitleStateDescription : [DisplayName:X|GameId:QX_2019|TitleId:0x00001A2B|State:Focused]");
}

}  // namespace

namespace {

// A facade that kept a raw pointer to a destroyed client called into freed memory on the next
// ChooseConsole.
TEST(NetworkController, ADestroyedClientCountsAsMissing) {
  Testing::TestRuntime rt;
  auto* game = Engine::GameObject::Create("Game")->AddComponent<LiteNetGameClient>();
  NetworkController::ChooseConsole(::Console::PS4);
  ASSERT_EQ(NetworkController::Instance(), game);
  Engine::Object::Destroy(game->gameObject());
  rt.Frame();
  // Nobody called Instance(nullptr), so the null comes from the facade noticing the destruction.
  // From here on game dangles and must not be used.
  EXPECT_EQ(NetworkController::Instance(), nullptr);
  EXPECT_EQ(NetworkController::ConnectionState(), LinkState::NotInitialized);
  NetworkController::ChooseConsole(::Console::XB1);  // no client to shut down, none to choose
  EXPECT_EQ(NetworkController::Instance(), nullptr);
}

}  // namespace
