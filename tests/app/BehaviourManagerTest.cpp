/*
 * Checks that callbacks queued on BehaviourManager run once, in order, at the following update,
 * and that its timed waits call back on time or end with their object. The fixture owns a runtime,
 * creates one manager and steps one frame; a test then queues work, advances frames by hand and
 * reads the strings gathered in calls. The queue is reached through static functions and shared
 * between tests, so the fixture clears it before it creates a manager.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "app/BehaviourManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/support/TestRuntime.h"

namespace {

class Scheduler : public ::testing::Test {
 protected:
  Scheduler() {
    BehaviourManager::OnNextUpdate().Clear();
    manager = Engine::GameObject::Create("Manager")->AddComponent<BehaviourManager>();
    rt.Frame();
  }
  // Built before the constructor body runs, so the runtime already exists when the body creates
  // the manager's object.
  Testing::TestRuntime rt;
  BehaviourManager* manager = nullptr;
  std::vector<std::string> calls;
};

TEST_F(Scheduler, QueuedCallbacksRunOnceInOrderAtTheNextUpdate) {
  BehaviourManager::DoNextUpdate([&] { calls.emplace_back("A"); });
  BehaviourManager::DoNextUpdate([&] { calls.emplace_back("B"); });
  EXPECT_TRUE(calls.empty());
  rt.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
  rt.Frame();
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(Scheduler, AThrowingCallbackIsLoggedAndDropsTheRestOfItsBatch) {
  Engine::LogCapture log;
  BehaviourManager::DoNextUpdate([&] { calls.emplace_back("A"); });
  BehaviourManager::DoNextUpdate([] { throw std::runtime_error("callback failed"); });
  BehaviourManager::DoNextUpdate([&] { calls.emplace_back("C"); });
  rt.Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "callback failed"), 1);
  // A second frame shows that "C" was dropped with its batch, not merely put off.
  rt.Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"A"});
}

TEST_F(Scheduler, ACallbackQueuedDuringTheBatchRunsAtTheUpdateAfter) {
  BehaviourManager::DoNextUpdate([&] {
    calls.emplace_back("outer");
    BehaviourManager::DoNextUpdate([&] { calls.emplace_back("inner"); });
  });
  rt.Frame();
  EXPECT_EQ(calls, std::vector<std::string>{"outer"});
  rt.Frame();
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(Scheduler, CallbacksQueuedFromOtherThreadsAllRun) {
  std::atomic<int> count{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 100; ++i) BehaviourManager::DoNextUpdate([&] { ++count; });
    });
  }
  // Joining first means all 4 × 100 callbacks are queued before the single frame that has to run
  // them.
  for (auto& thread : threads) thread.join();
  rt.Frame();
  EXPECT_EQ(count.load(), 400);
}

TEST_F(Scheduler, WaitAndDoWithoutAWaitCallsBackInItsFirstStep) {
  Engine::RoutineHandle handle = manager->WaitAndDo(nullptr, [&] { calls.emplace_back("now"); });
  EXPECT_EQ(calls, std::vector<std::string>{"now"});
  // With no wait, the routine runs to its end inside WaitAndDo, so the returned handle is already
  // finished.
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(Scheduler, WaitAndDoWithADelayCallsBackOnceAboutThatLater) {
  const float started = Engine::Time::time();
  float calledAt = -1;
  int count = 0;
  manager->WaitAndDo(Engine::WaitForSeconds{1.0f}, [&] {
    calledAt = Engine::Time::time();
    ++count;
  });
  // 120 frames of 1/60 s cover 2 s, so a second call after the 1 s wait would also be counted.
  rt.Frames(120, 1.0 / 60);
  EXPECT_EQ(count, 1);
  // The wait can only end on a frame, hence a tolerance of one and a half frames (0.025 s).
  EXPECT_NEAR(calledAt - started, 1.0f, 1.5f / 60);
}

TEST_F(Scheduler, WaitAndDoStopsWithTheManagersObject) {
  manager->WaitAndDo(Engine::WaitForSeconds{1.0f}, [&] { calls.emplace_back("late"); });
  Engine::Object::Destroy(manager->gameObject());
  rt.Frames(120, 1.0 / 60);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(BehaviourManager::Instance(), nullptr);
}

TEST_F(Scheduler, TheManagerCreatedLastIsTheInstance) {
  auto* second = Engine::GameObject::Create("Second")->AddComponent<BehaviourManager>();
  EXPECT_EQ(BehaviourManager::Instance(), second);
  BehaviourManager::DoNextUpdate([&] { calls.emplace_back("once"); });
  rt.Frame();  // two managers update, the batch runs once
  EXPECT_EQ(calls, std::vector<std::string>{"once"});
}

}  // namespace
