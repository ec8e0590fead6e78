#include "binding/events/GameEvent.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace Haldor::Event {

namespace {
// An event raised inside its own raise this deep is a loop of events wired to each other.
constexpr int kMaxRaiseDepth = 32;
}  // namespace

void GameEvent::Raise() {
  if (raiseDepth_ >= kMaxRaiseDepth) {
    Engine::Log::Error("GameEvent '" + name() + "' raised inside itself " + std::to_string(kMaxRaiseDepth) +
                       " times: its listeners form a loop; this raise is dropped.");
    return;
  }
  ++raiseDepth_;
  // The walk goes over the list as it was when the raise began: a listener removed meanwhile
  // (by itself or another) is skipped, one added meanwhile waits for the next raise.
  const std::vector<Entry> snapshot = listeners;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (!IsRegistered(it->listener)) continue;
    IEventListener* listener = it->Live();
    if (listener == nullptr) {
      UnregisterListener(it->listener);  // an empty entry: dropped silently
      continue;
    }
    listener->OnEventRaised();
  }
  --raiseDepth_;
}

void GameEvent::RegisterListener(IEventListener* p_listener) {
  if (p_listener == nullptr) return;
  UnregisterListener(p_listener);
  Entry entry{p_listener, {}, false};
  if (auto* object = dynamic_cast<Engine::Object*>(p_listener)) {
    entry.object = object;
    entry.isObject = true;
  }
  listeners.push_back(entry);
  std::stable_sort(listeners.begin(), listeners.end(), [](const Entry& p_a, const Entry& p_b) {
    // Empty entries sort as Order 0; they are dropped at the next raise.
    const IEventListener* a = p_a.Live();
    const IEventListener* b = p_b.Live();
    const int orderA = a ? a->Order() : 0;
    const int orderB = b ? b->Order() : 0;
    return orderB < orderA;
  });
}

bool GameEvent::IsRegistered(const IEventListener* p_listener) const {
  return std::any_of(listeners.begin(), listeners.end(),
                     [&](const Entry& p_entry) { return p_entry.listener == p_listener; });
}

void GameEvent::UnregisterListener(IEventListener* p_listener) {
  auto it = std::find_if(listeners.begin(), listeners.end(),
                         [&](const Entry& p_entry) { return p_entry.listener == p_listener; });
  if (it != listeners.end()) listeners.erase(it);
}

int GameEvent::CompareListenerOrder(const IEventListener* p_listenerA, const IEventListener* p_listenerB) {
  const int a = p_listenerA->Order();
  const int b = p_listenerB->Order();
  return b < a ? -1 : (b > a ? 1 : 0);
}

}  // namespace Haldor::Event
