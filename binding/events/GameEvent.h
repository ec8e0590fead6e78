// A shared event asset: an ordered list of listeners, called in ascending Order when raised (a
// lower Order responds earlier). An event is itself a listener (Order 0), so one event can be
// chained behind another.
#pragma once

#include <cstddef>
#include <vector>

#include "binding/events/IEventListener.h"
#include "platform/engine/DataAsset.h"

namespace Haldor::Event {

class GameEvent : public Engine::DataAsset, public IEventListener {
 public:
  // Events raised inside each other deeper than this are a loop of events wired to each other
  // (A raises B and C, both raise A): the whole raise is cut there, with one error line.
  static constexpr int kMaxRaiseDepth = 32;

  // Calls every listener from the last index down. A listener may unregister itself or others
  // from inside its call: those not called yet are then skipped. An event destroyed by one of
  // its listeners calls nobody more and is freed when its raise ends.
  void Raise();
  // Adds the listener, or moves it if already there, then keeps the list sorted by descending
  // Order. Listeners of equal Order stay in registration order, so the later one is called first.
  void RegisterListener(IEventListener* p_listener);
  void UnregisterListener(IEventListener* p_listener);
  // listenerB's Order compared with listenerA's: negative, zero or positive.
  static int CompareListenerOrder(const IEventListener* p_listenerA, const IEventListener* p_listenerB);

  int Order() const override { return 0; }
  void OnEventRaised() override { Raise(); }

  std::size_t ListenerCount() const { return listeners.size(); }

 protected:
  // While the event is being raised its destruction waits for the raise to end: the walk still
  // reads the list.
  void DestroyNow() override;

 private:
  // A listener that is an engine object is held with its liveness, so that one destroyed
  // without unregistering reads as an empty entry and is dropped, never called.
  struct Entry {
    IEventListener* listener = nullptr;
    Engine::Ref<Engine::Object> object;
    bool isObject = false;
    IEventListener* Live() const { return !isObject || object ? listener : nullptr; }
  };
  class RaiseScope;

  bool IsRegistered(const IEventListener* p_listener) const;
  void Walk();

  std::vector<Entry> listeners;
  int raiseDepth_ = 0;
  bool destroyRequested_ = false;
};

}  // namespace Haldor::Event
