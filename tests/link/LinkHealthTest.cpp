// The signal grade from the latency and the Wi-Fi watch, on the engine's frame loop: the grade
// reaches an indicator's state machine only on changes; leaving the local network raises the
// Wi-Fi error through the error seam.
#include <gtest/gtest.h>

#include <vector>

#include "app/IErrorSink.h"
#include "link/LatencyChecker.h"
#include "link/NetworkChecker.h"
#include "platform/animation/Animator.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"
#include "tests/support/TestRuntime.h"

namespace {

using Engine::NetworkReachability;
using Quality = LatencyChecker::LatencyQuality;

// Each limit belongs to the better grade: 0.01 is still Ok and 0.05 still Low, and only a value
// above the limit moves on. The neighbours 0.0101 and 0.0501 pin this down.
TEST(LatencyChecker, GradesWithStrictThresholds) {
  const struct {
    float latency;
    Quality quality;
  } cases[] = {{0.0f, Quality::Ok},   {0.01f, Quality::Ok},    {0.0101f, Quality::Low}, {0.03f, Quality::Low},
               {0.05f, Quality::Low}, {0.0501f, Quality::Bad}, {0.06f, Quality::Bad},   {3.0f, Quality::Bad}};
  Testing::TestRuntime rt;
  auto* checker = Engine::GameObject::Create("Signal")->AddComponent<LatencyChecker>();
  // Makes the checker grade DebugLatency, so no connection is needed.
  checker->DebugValue = true;
  for (const auto& c : cases) {
    checker->DebugLatency = c.latency;
    // Called directly, so the grading is tested without running a frame.
    checker->CheckLatency();
    EXPECT_EQ(checker->Quality(), c.quality) << c.latency;
  }
  // With the default limits 0.2 would be Bad; between 0.1 and 0.3 it is Low.
  EXPECT_EQ(LatencyChecker::Grade(0.2f, 0.1f, 0.3f), Quality::Low) << "a scene's own thresholds";
}

// A signal indicator whose state machine follows "Quality"; a write shows as a state change.
class SignalIndicator : public ::testing::Test {
 protected:
  // Builds the state machine in code and connects the checker to the animator by hand, as both sit
  // on the same object here.
  SignalIndicator() {
    auto* machine = Engine::Assets::Create<Engine::AnimatorController>("Signal");
    machine->AddParameter("Quality", Engine::AnimatorControllerParameterType::Int);
    const char* states[] = {"Ok", "Low", "Bad"};
    for (const char* state : states) machine->AddState(state);
    // The index of a state is the number its transition waits for, so the order of the names must
    // match the grades' values: Ok 0, Low 1, Bad 2.
    for (int to = 0; to < 3; ++to) {
      machine->AddTransition("", states[to],
                             {{Engine::AnimatorConditionMode::Equals, "Quality", static_cast<float>(to)}});
    }
    Engine::GameObject* object = Engine::GameObject::Create("SignalBars");
    animator = object->AddComponent<Engine::Animator>();
    animator->runtimeAnimatorController(machine);
    checker = object->AddComponent<LatencyChecker>();
    checker->animator = animator;
    checker->DebugValue = true;
  }
  // Gives "?" when no known state is active, so a comparison fails with a readable value.
  std::string State() const {
    const auto info = animator->GetCurrentAnimatorStateInfo();
    for (const char* state : {"Ok", "Low", "Bad"}) {
      if (info.IsName(state)) return state;
    }
    return "?";
  }

  // Members are constructed before the constructor's body runs, so the runtime is there when the
  // body creates assets and objects.
  Testing::TestRuntime rt;
  Engine::Animator* animator = nullptr;
  LatencyChecker* checker = nullptr;
};

// Follows the whole path from latency to grade, to the "Quality" parameter and to the state. Two
// frames are run after each change so that both the write and the transition have happened. The
// way back to Ok shows that the grade can also improve.
TEST_F(SignalIndicator, TheIndicatorFollowsTheGradeFrameByFrame) {
  rt.Frame();
  EXPECT_EQ(checker->Quality(), Quality::Ok);
  EXPECT_EQ(State(), "Ok");
  checker->DebugLatency = 0.03f;
  rt.Frames(2);
  EXPECT_EQ(checker->Quality(), Quality::Low);
  EXPECT_EQ(animator->GetInteger("Quality"), 1);
  EXPECT_EQ(State(), "Low");
  checker->DebugLatency = 0.005f;
  rt.Frames(2);
  EXPECT_EQ(State(), "Ok");
}

// Straight from Ok to Bad: one write, of 2; an unchanged grade writes nothing. The parameter is
// reset by hand between frames, so a second write would show.
TEST_F(SignalIndicator, OnlyChangesAreWritten) {
  checker->DebugLatency = 0.06f;
  rt.Frame();
  EXPECT_EQ(animator->GetInteger("Quality"), 2);
  // No grade has the value 7 and no transition waits for it, so it stays until the checker writes
  // again.
  animator->SetInteger("Quality", 7);
  rt.Frames(3);
  EXPECT_EQ(animator->GetInteger("Quality"), 7) << "the grade did not change: nothing written";
  // Setting the grade it already has writes nothing, while the change to Ok below is written at
  // once, without a frame.
  checker->Quality(Quality::Bad);
  EXPECT_EQ(animator->GetInteger("Quality"), 7);
  checker->Quality(Quality::Ok);
  EXPECT_EQ(animator->GetInteger("Quality"), 0);
}

// The animator is optional: a frame with a null one must neither fail nor stop the grading.
TEST_F(SignalIndicator, WithoutAnIndicatorTheGradeIsStillKept) {
  checker->animator = nullptr;
  checker->DebugLatency = 0.06f;
  rt.Frame();
  EXPECT_EQ(checker->Quality(), Quality::Bad);
}

// Installs itself for as long as it lives and keeps the errors in the order they came, repeats
// included. The destructor uninstalls it, so no pointer to a dead sink stays behind.
struct RecordingSink final : Haldor::Error::IErrorSink {
  RecordingSink() { Haldor::Error::ErrorSink::Install(this); }
  ~RecordingSink() override { Haldor::Error::ErrorSink::Uninstall(this); }
  void RaiseError(Haldor::Error::ErrorType p_type) override { raised.push_back(p_type); }
  std::vector<Haldor::Error::ErrorType> raised;
};

class WifiWatch : public ::testing::Test {
 protected:
  NetworkChecker* MakeChecker(const char* p_name = "NetworkChecker") {
    return Engine::GameObject::Create(p_name)->AddComponent<NetworkChecker>();
  }
  Testing::TestRuntime rt;
  // Declared after the runtime and so destroyed before it.
  RecordingSink sink;
};

// The error follows changes, not states. Carrier data raises the first error and staying on it
// adds none; going on to no network at all is another change away from the local network and
// raises the second. The return to it raises nothing, and the next loss makes three.
TEST_F(WifiWatch, LeavingTheLocalNetworkRaisesTheWifiErrorAtEachChangeAwayFromIt) {
  rt.reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  MakeChecker();
  rt.Frames(3);
  EXPECT_TRUE(sink.raised.empty());

  const struct {
    NetworkReachability next;
    std::size_t raisedSoFar;
  } steps[] = {
      {NetworkReachability::ReachableViaCarrierDataNetwork, 1},
      {NetworkReachability::ReachableViaCarrierDataNetwork, 1},
      {NetworkReachability::NotReachable, 2},
      {NetworkReachability::ReachableViaLocalAreaNetwork, 2},
      {NetworkReachability::NotReachable, 3},
  };
  for (const auto& step : steps) {
    rt.reachability = step.next;
    rt.Frames(2);
    EXPECT_EQ(sink.raised.size(), step.raisedSoFar) << static_cast<int>(step.next);
  }
  // Losing the network altogether gives the same error type as switching to carrier data.
  for (const auto type : sink.raised) EXPECT_EQ(type, Haldor::Error::ErrorType::WifiOff);
}

// There is no earlier value to compare with at the start, so being off the local network then
// counts as a change. Five frames show that it is not raised again.
TEST_F(WifiWatch, StartingOffTheNetworkRaisesOnceAtStart) {
  rt.reachability = NetworkReachability::NotReachable;
  NetworkChecker* checker = MakeChecker();
  EXPECT_TRUE(sink.raised.empty()) << "raised when it starts, not when it is created";
  rt.Frames(5);
  EXPECT_EQ(sink.raised.size(), 1u);
  EXPECT_EQ(checker->_LastNetworkReachability, NetworkReachability::NotReachable);
}

// The runtime's own reachability stays on the local network throughout, so the one error can only
// come from the debug value.
TEST_F(WifiWatch, TheDebugValueStandsInForThePlatform) {
  NetworkChecker* checker = MakeChecker();
  checker->DebugValue = true;
  checker->DebugNetworkReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  rt.Frames(2);
  EXPECT_TRUE(sink.raised.empty());
  checker->DebugNetworkReachability = NetworkReachability::ReachableViaCarrierDataNetwork;
  rt.Frames(2);
  EXPECT_EQ(sink.raised.size(), 1u);
  EXPECT_EQ(rt.reachability, NetworkReachability::ReachableViaLocalAreaNetwork) << "the platform was not asked";
}

TEST_F(WifiWatch, TheNewestCheckerReplacesTheOlderAndOutlivesSceneLoads) {
  // The scene's builder is empty, so a checker found after the load must be the one that was kept.
  Engine::SceneManager::RegisterScene("Next", [](Engine::Scene&) {});
  NetworkChecker* older = MakeChecker("Older");
  // Taken while the older object is alive: the Ref can tell later that the object is gone, whereas
  // the raw pointer must not be used after the newer checker has replaced it.
  Engine::Ref<Engine::GameObject> olderObject = older->gameObject();
  rt.Frame();
  NetworkChecker* newer = MakeChecker("Newer");
  rt.Frame();
  EXPECT_EQ(NetworkChecker::Instance(), newer);
  EXPECT_TRUE(olderObject.IsMissing());
  Engine::SceneManager::LoadScene("Next");
  rt.Frames(2);
  EXPECT_EQ(NetworkChecker::Instance(), newer) << "kept across the load";
}

}  // namespace
