// Events with a copy-on-write subscriber list swapped atomically: subscribing and unsubscribing
// are safe from any thread and during a raise; a raise calls the list as it was when it began.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/engine/Delegate.h"

namespace Engine {

template <class... Args>
class Event {
 public:
  using Handler = Delegate<void(Args...)>;
  using List = std::vector<Handler>;

  Event() : list_(std::make_shared<const List>()) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  ~Event() = default;

  Event& operator+=(Handler p_handler) {
    Update([&](List& p_list) {
      p_list.push_back(p_handler);
      return true;
    });
    return *this;
  }

  // Removes the most recently added equal handler, as a multicast delegate does.
  Event& operator-=(const Handler& p_handler) {
    Update([&](List& p_list) {
      for (auto it = p_list.rbegin(); it != p_list.rend(); ++it) {
        if (*it == p_handler) {
          p_list.erase(std::next(it).base());
          return true;
        }
      }
      return false;
    });
    return *this;
  }

  // Calls the handlers in the order they were added. An exception ends the raise.
  void Invoke(Args... p_args) const {
    auto snapshot = list_.load();
    for (const auto& handler : *snapshot) handler(p_args...);
  }
  void operator()(Args... p_args) const { Invoke(p_args...); }

  bool Empty() const { return list_.load()->empty(); }
  std::size_t Count() const { return list_.load()->size(); }
  void Clear() { list_.store(std::make_shared<const List>()); }
  // Atomically empties the list and returns what it held.
  std::shared_ptr<const List> TakeAll() { return list_.exchange(std::make_shared<const List>()); }

 private:
  template <class F>
  void Update(F&& p_change) {
    auto current = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*current);
      if (!p_change(*next)) return;
      std::shared_ptr<const List> desired = std::move(next);
      if (list_.compare_exchange_weak(current, desired)) return;
    }
  }

  std::atomic<std::shared_ptr<const List>> list_;
};

// Removes its handler from its event when it goes out of scope.
template <class... Args>
class Subscription {
 public:
  Subscription() = default;
  Subscription(Event<Args...>& p_event, typename Event<Args...>::Handler p_handler)
      : event_(&p_event), handler_(std::move(p_handler)) {
    *event_ += handler_;
  }
  Subscription(Subscription&& p_other) noexcept { *this = std::move(p_other); }
  Subscription& operator=(Subscription&& p_other) noexcept {
    Reset();
    event_ = std::exchange(p_other.event_, nullptr);
    handler_ = std::move(p_other.handler_);
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }
  void Reset() {
    if (event_) *event_ -= handler_;
    event_ = nullptr;
  }
  // Forgets the event without touching it: for an event whose owner is already gone.
  void Release() { event_ = nullptr; }

 private:
  Event<Args...>* event_ = nullptr;
  typename Event<Args...>::Handler handler_;
};

// A callback list bound in scene data: listeners added by code or by a scene builder.
template <class... Args>
class EngineEvent {
 public:
  using Handler = Delegate<void(Args...)>;

  void AddListener(Handler p_handler) { listeners_ += std::move(p_handler); }
  void RemoveListener(const Handler& p_handler) { listeners_ -= p_handler; }
  void RemoveAllListeners() { listeners_.Clear(); }
  void Invoke(Args... p_args) const { listeners_.Invoke(p_args...); }
  std::size_t ListenerCount() const { return listeners_.Count(); }

 private:
  Event<Args...> listeners_;
};

}  // namespace Engine
