/*
 * Exercises how Engine::Event stores, calls and drops its handlers: which delegates count as equal
 * on removal, what a raise does when a handler unsubscribes another or throws, and how subscribing
 * from several threads adds up. The handlers write into a Listener or into locals, and the
 * assertions read those records once Invoke has returned.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/engine/Event.h"

using Engine::Delegate;
using Engine::Event;

namespace {

struct Listener {
  std::vector<int> seen;
  void OnValue(int p_value) { seen.push_back(p_value); }
  // Stores the negated value, so a raise that reached the wrong member would leave -7 in the list
  // instead of 7.
  void OnOther(int p_value) { seen.push_back(-p_value); }
};

TEST(Events, MemberDelegatesCompareByObjectAndMember) {
  Listener a, b;
  Event<int> event;
  event += Engine::MakeDelegate(&a, &Listener::OnValue);
  event += Engine::MakeDelegate(&b, &Listener::OnValue);
  event -= Engine::MakeDelegate(&a, &Listener::OnOther);  // not subscribed: nothing removed
  event -= Engine::MakeDelegate(&a, &Listener::OnValue);
  event.Invoke(7);
  EXPECT_TRUE(a.seen.empty());
  EXPECT_EQ(b.seen, std::vector<int>{7});
}

TEST(Events, RemovingTakesTheLastEqualHandlerOnly) {
  std::vector<std::string> calls;
  Delegate<void(int)> lambda = [&](int) { calls.emplace_back("lambda"); };
  Delegate<void(int)> other = [&](int) { calls.emplace_back("other"); };
  Event<int> event;
  event += lambda;
  event += other;
  event += lambda;
  // The list is lambda, other, lambda. Taking the last match leaves lambda, other; taking the
  // first would leave other, lambda, so the recorded order tells the two apart.
  event -= lambda;
  event.Invoke(0);
  EXPECT_EQ(calls, (std::vector<std::string>{"lambda", "other"}));
  Delegate<void(int)> lookalike = [&](int) { calls.emplace_back("lambda"); };
  event -= lookalike;  // another lambda of the same text is another delegate
  EXPECT_EQ(event.Count(), 2u);
}

TEST(Events, UnsubscribingDuringARaiseAffectsTheNextRaiseOnly) {
  Event<> event;
  int first = 0, second = 0;
  Delegate<void()> secondHandler = [&] { ++second; };
  event += [&] {
    ++first;
    // The first raise still reaches secondHandler although it is removed before its turn. In the
    // second raise this removal finds nothing, hence the counts 2 and 1.
    event -= secondHandler;
  };
  event += secondHandler;
  event.Invoke();
  event.Invoke();
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 1);
}

TEST(Events, AnExceptionEndsTheRaise) {
  Event<> event;
  int after = 0;
  event += [] { throw std::runtime_error("stop"); };
  event += [&] { ++after; };
  EXPECT_THROW(event.Invoke(), std::runtime_error);
  EXPECT_EQ(after, 0);
}

TEST(Events, SubscribingFromManyThreadsLosesNothing) {
  Event<> event;
  std::atomic<int> calls{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) event += [&calls] { ++calls; };
    });
  }
  // Every subscription must be done before the raise: 8 threads × 200 handlers give 1600 calls,
  // and a lost one would lower the count.
  for (auto& thread : threads) thread.join();
  event.Invoke();
  EXPECT_EQ(calls.load(), 1600);
}

TEST(Events, SubscriptionRemovesItsHandlerWhenItEnds) {
  Event<int> event;
  int calls = 0;
  {
    Engine::Subscription<int> subscription(event, [&](int) { ++calls; });
    event.Invoke(1);
  }
  event.Invoke(1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(event.Empty());
}

TEST(Events, EngineEventListeners) {
  Engine::EngineEvent<std::string> clicked;
  std::vector<std::string> seen;
  Delegate<void(std::string)> listener = [&](const std::string& p_text) { seen.push_back(p_text); };
  clicked.AddListener(listener);
  clicked.AddListener([&](const std::string& p_text) { seen.push_back(p_text + "!"); });
  clicked.Invoke("a");
  // Needs the named delegate, as only an equal one matches. The unnamed "!" listener stays, so "b"
  // is seen as "b!" alone.
  clicked.RemoveListener(listener);
  clicked.Invoke("b");
  clicked.RemoveAllListeners();
  clicked.Invoke("c");
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "a!", "b!"}));
}

}  // namespace
