/*
 * Starts coroutines on a recording behaviour, steps the runtime frame by frame and checks when
 * each routine resumes, ends and is freed. The behaviour's hooks and the routines' own steps go to
 * one shared journal, so their relative order can be compared. The routine lambdas are named
 * locals because captures live in the closure, not in the coroutine frame: a temporary closure
 * would be gone by the first resume.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/engine/Recorder.h"
#include "tests/support/TestRuntime.h"

using Engine::GameObject;
using Engine::NextFrame;
using Engine::Routine;
using Engine::RoutineHandle;
using Engine::WaitForSeconds;
using Engine::WaitUntil;
using Engine::WaitWhile;
using Testing::Journal;

namespace {

// Counts its live copies, so a test can see that a stopped routine's frame was freed.
struct Sentinel {
  explicit Sentinel(int* p_alive) : alive(p_alive) { ++*alive; }
  ~Sentinel() { --*alive; }
  int* alive;
};

class Routines : public ::testing::Test {
 protected:
  // One frame is run and its entries dropped, so start-up hooks don't mix with what a test
  // records.
  Routines() {
    object = GameObject::Create("Host");
    host = object->AddComponent<Testing::Recorder>();
    host->journal = &journal;
    rt.Frame();
    journal.clear();
  }
  // Suspends p_count times: Steps(2) writes "step 0", "step 1" and then "end" on its second
  // resume, while Steps(0) writes "end" without suspending.
  Routine Steps(int p_count) {
    for (int i = 0; i < p_count; ++i) {
      journal.push_back("step " + std::to_string(i));
      co_await NextFrame{};
    }
    journal.push_back("end");
  }
  Journal journal;  // outlives the runtime, whose teardown still reports hooks
  Testing::TestRuntime rt;
  GameObject* object = nullptr;
  Testing::Recorder* host = nullptr;
};

TEST_F(Routines, RunsToTheFirstWaitThenResumesAfterUpdateEachFrame) {
  RoutineHandle handle = host->StartCoroutine(Steps(2));
  EXPECT_EQ(journal, (Journal{"step 0"}));
  rt.Frame();
  EXPECT_EQ(journal, (Journal{"step 0", "Host.Update", "step 1", "Host.LateUpdate", "Host.OnGUI"}));
  EXPECT_TRUE(handle.IsRunning());
  rt.Frame();
  // The second frame writes Host.Update, "end", Host.LateUpdate and Host.OnGUI, which puts "end"
  // third from last.
  EXPECT_EQ(journal.at(journal.size() - 3), "end");
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Routines, WaitForSecondsResumesInTheFirstFrameAtOrAfterTheDelay) {
  double resumedAt = -1;
  auto wait = [&]() -> Routine {
    co_await WaitForSeconds{1.0f};
    resumedAt = Engine::Time::time();
  };
  const double started = Engine::Time::time();
  host->StartCoroutine(wait());
  // 59 frames make about 0.983 s, just short of the delay. Two more pass it, and the one-frame
  // tolerance below allows for rounding that moves the resume from frame 60 to 61.
  rt.Frames(59, 1.0 / 60);
  EXPECT_LT(resumedAt, 0);
  rt.Frames(2, 1.0 / 60);
  EXPECT_NEAR(resumedAt - started, 1.0, 1.0 / 60 + 1e-6);
}

TEST_F(Routines, WaitUntilAndWaitWhileFollowTheirCondition) {
  bool open = false;
  int passed = 0;
  auto gate = [&]() -> Routine {
    co_await WaitUntil{[&] { return open; }};
    ++passed;
    co_await WaitWhile{[&] { return open; }};
    ++passed;
  };
  host->StartCoroutine(gate());
  rt.Frames(3);
  EXPECT_EQ(passed, 0);
  open = true;
  rt.Frame();
  EXPECT_EQ(passed, 1);
  // The routine now waits in WaitWhile, which holds as long as open stays true, so further frames
  // don't advance it.
  rt.Frames(3);
  EXPECT_EQ(passed, 1);
  open = false;
  rt.Frame();
  EXPECT_EQ(passed, 2);
}

TEST_F(Routines, AConditionAlreadyTrueStillWaitsForTheNextFrame) {
  int loops = 0;
  auto spin = [&]() -> Routine {
    for (;;) {
      ++loops;
      co_await WaitUntil{[] { return true; }};
    }
  };
  host->StartCoroutine(spin());
  rt.Frames(3);
  // One pass at the start and one in each of three frames. If a true condition didn't suspend, the
  // loop would never give control back to StartCoroutine.
  EXPECT_EQ(loops, 4);
}

TEST_F(Routines, AwaitingAnotherRoutineResumesWhenItEnds) {
  auto parent = [&]() -> Routine {
    journal.push_back("parent begins");
    co_await Steps(1);
    journal.push_back("parent after child");
    co_await Steps(0);  // ends at once: no frame is lost
    journal.push_back("parent ends");
  };
  host->StartCoroutine(parent());
  EXPECT_EQ(journal, (Journal{"parent begins", "step 0"}));
  rt.Frames(3);
  auto at = [&](const std::string& p_entry) { return std::find(journal.begin(), journal.end(), p_entry); };
  // Both children write "end" and the search returns the first, which belongs to Steps(1). The
  // parent's entries being two apart shows that no hook, and so no frame boundary, came between
  // them.
  ASSERT_NE(at("parent ends"), journal.end());
  EXPECT_LT(at("end"), at("parent after child"));
  EXPECT_EQ(at("parent after child") + 2, at("parent ends"));  // the empty child's "end" in between
}

TEST_F(Routines, DeactivatingOrDestroyingTheOwnerStopsAndFreesItsRoutines) {
  int alive = 0;
  auto forever = [&]() -> Routine {
    // A local of the coroutine frame: the loop never ends, so its destructor runs only when the
    // frame itself is destroyed.
    Sentinel sentinel(&alive);
    for (;;) co_await NextFrame{};
  };
  RoutineHandle first = host->StartCoroutine(forever());
  EXPECT_EQ(alive, 1);
  // Deactivation stops the routine within the call, as the checks follow without a frame. Destroy
  // is checked after one frame.
  object->SetActive(false);
  EXPECT_FALSE(first.IsRunning());
  EXPECT_EQ(alive, 0);

  object->SetActive(true);
  RoutineHandle second = host->StartCoroutine(forever());
  Engine::Object::Destroy(object);
  rt.Frame();
  EXPECT_FALSE(second.IsRunning());
  EXPECT_EQ(alive, 0);
}

TEST_F(Routines, DisablingTheBehaviourKeepsItsRoutinesRunning) {
  int frames = 0;
  auto count = [&]() -> Routine {
    for (;;) {
      ++frames;
      co_await NextFrame{};
    }
  };
  host->StartCoroutine(count());
  host->enabled(false);
  rt.Frames(2);
  // One count at the start plus one for each of the two frames, unlike deactivating the object,
  // which would have stopped it at 1.
  EXPECT_EQ(frames, 3);
}

TEST_F(Routines, StopCoroutineAndStoppingFromInsideTheRoutine) {
  int alive = 0;
  int ticks = 0;
  auto ticker = [&]() -> Routine {
    Sentinel sentinel(&alive);
    for (;;) {
      ++ticks;
      co_await NextFrame{};
    }
  };
  RoutineHandle handle = host->StartCoroutine(ticker());
  host->StopCoroutine(handle);
  EXPECT_EQ(alive, 0);

  auto selfStop = [&]() -> Routine {
    Sentinel sentinel(&alive);
    co_await NextFrame{};
    // The routine stops itself while its own frame is executing, so that frame has to survive
    // until the next co_await. The second frame run below shows that it isn't resumed from there.
    host->StopAllCoroutines();
    journal.push_back("after stop");  // the current step still finishes
    co_await NextFrame{};
    journal.push_back("never");
  };
  host->StartCoroutine(selfStop());
  rt.Frames(2);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "after stop"), journal.end());
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "never"), journal.end());
  EXPECT_EQ(alive, 0);
  // Only the step run by StartCoroutine counted; the stopped ticker took no part in the later
  // frames.
  EXPECT_EQ(ticks, 1);
}

TEST_F(Routines, AnExceptionEndsOnlyThatRoutine) {
  Engine::LogCapture log;
  int other = 0;
  auto failing = [&]() -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("routine failed");
  };
  auto counting = [&]() -> Routine {
    for (;;) {
      ++other;
      co_await NextFrame{};
    }
  };
  RoutineHandle bad = host->StartCoroutine(failing());
  host->StartCoroutine(counting());
  rt.Frames(3);
  EXPECT_EQ(log.Count(Engine::LogLevel::Exception, "routine failed"), 1);
  EXPECT_FALSE(bad.IsRunning());
  // The start plus three frames: the neighbour misses no step, not even in the frame where the
  // other routine throws.
  EXPECT_EQ(other, 4);
}

TEST_F(Routines, StartingOnAnInactiveObjectIsRefused) {
  Engine::LogCapture log;
  object->SetActive(false);
  // Refusal comes before the first step, which would otherwise have written "step 0" during this
  // call.
  RoutineHandle handle = host->StartCoroutine(Steps(1));
  EXPECT_FALSE(handle);
  EXPECT_EQ(std::find(journal.begin(), journal.end(), "step 0"), journal.end());
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "inactive"), 1);
}

}  // namespace
