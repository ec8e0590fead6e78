// The low-latency wake-ups between frames: on the period's grid, outside the frame, with Update
// and drawing still once per frame.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "tests/support/TestRuntime.h"

namespace {

// Update only adds to updates; inFrame is raised and lowered by the real-clock test itself, so a
// tick handler can tell whether a frame is running.
struct FrameCounter : Engine::Behaviour {
  int updates = 0;
  bool inFrame = false;
  void Update() override { ++updates; }
};

// Members initialise in declaration order: the runtime must exist before the object is created and
// before the subscription takes its Ticked event. On teardown the subscription goes first, while
// ticks is still alive.
struct WakeUps : ::testing::Test {
  Testing::TestRuntime rt;
  FrameCounter* counter = Engine::GameObject::Create("Counter")->AddComponent<FrameCounter>();
  std::vector<double> ticks;
  int draws = 0;
  Engine::Subscription<> subscription{rt.runtime->Ticked(), [this] { ticks.push_back(rt.Now()); }};

  void SetUp() override {
    rt.runtime->SetDrawHook([this] { ++draws; });
    // This frame also draws once, which is why a run of 60 more frames ends with 61 draws.
    rt.Frame(0);  // Start
  }
  void RunFrames(int p_frames) {
    // Counts from the current frame, so the frame SetUp ran is not part of p_frames.
    const long long end = rt.runtime->frameCount() + p_frames;
    rt.runtime->Run([&] { return rt.runtime->frameCount() < end; });
  }
};

TEST_F(WakeUps, FivePerMillisecondsWakeThreeTimesBetweenFramesAtSixtyFrames) {
  rt.runtime->TickPeriod(0.005);
  const double start = rt.Now();
  const int updatesBefore = counter->updates;
  RunFrames(60);
  EXPECT_EQ(counter->updates - updatesBefore, 60);
  EXPECT_EQ(draws, 61);
  // A frame lasts 16.67 ms, so the grid points at 5, 10 and 15 ms fall inside it and 20 ms does
  // not: 3 wake-ups times 60 frames.
  ASSERT_EQ(ticks.size(), 180u);
  for (std::size_t i = 0; i < ticks.size(); ++i) {
    // Tick 7, for example, belongs to frame 7 / 3 = 2 and is its second wake-up (7 % 3 + 1 = 2),
    // so it is due at start + 2/60 + 0.010 s.
    const double frameStart = start + static_cast<double>(i / 3) / 60;  // NOLINT(bugprone-integer-division): the frame
    EXPECT_NEAR(ticks[i], frameStart + 0.005 * static_cast<double>(i % 3 + 1), 1e-9) << "tick " << i;
  }
}

TEST_F(WakeUps, NoPeriodMeansNoWakeUpsAndABadPeriodIsNone) {
  RunFrames(10);
  EXPECT_TRUE(ticks.empty());
  for (const double bad :
       {-0.005, 0.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    rt.runtime->TickPeriod(bad);
    EXPECT_EQ(rt.runtime->TickPeriod(), 0.0) << bad;
  }
  RunFrames(10);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(WakeUps, APeriodLongerThanAFrameNeverWakesBetweenFrames) {
  // 20 ms is past the 16.67 ms frame, and since the grid starts again with each frame its first
  // point is not reached.
  rt.runtime->TickPeriod(0.020);
  RunFrames(30);
  EXPECT_TRUE(ticks.empty());
}

// On the real clock: the wake-ups happen between frames, never inside one.
TEST(WakeUpsOnTheRealClock, HappenOutsideTheFrame) {
  Engine::RuntimeOptions options;
  options.clock = std::make_unique<Engine::RealClock>();
  Engine::Runtime runtime(std::move(options));
  auto* counter = Engine::GameObject::Create("Counter")->AddComponent<FrameCounter>();
  int ticks = 0;
  int ticksInsideFrames = 0;
  runtime.SetDrawHook([&] { counter->inFrame = false; });
  Engine::Subscription<> subscription(runtime.Ticked(), [&] {
    ++ticks;
    if (counter->inFrame) ++ticksInsideFrames;
  });
  runtime.TickPeriod(0.002);
  runtime.Step();
  const double end = runtime.clock().Now() + 0.25;
  runtime.Run([&] {
    // Run asks this condition before each frame, so raising the flag here marks the frame's start.
    counter->inFrame = true;  // cleared by the draw hook at the frame's end
    return runtime.clock().Now() < end;
  });
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(ticksInsideFrames, 0);
}

}  // namespace
