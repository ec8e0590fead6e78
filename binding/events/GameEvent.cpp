#include "binding/events/GameEvent.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"

namespace Haldor::Event {

namespace {

// The raises in progress, outermost first, across every event: a loop is bounded by the depth of
// the whole raise, not per event (a branching loop would otherwise grow without end).
std::vector<GameEvent*>& Chain() {
  static std::vector<GameEvent*> chain;
  return chain;
}
// Set when the chain hit the depth bound: every raise in progress stops calling listeners and
// unwinds. Cleared when the outermost raise ends.
bool& Cut() {
  static bool cut = false;
  return cut;
}

// The events of the loop as they call each other: from the last time p_event was raised in the
// chain (or the start of the chain) up to p_event again.
std::string LoopText(const GameEvent& p_event) {
  const std::vector<GameEvent*>& chain = Chain();
  const auto last = std::find(chain.rbegin(), chain.rend(), &p_event);
  const std::size_t start = last == chain.rend() ? 0 : static_cast<std::size_t>(last.base() - chain.begin()) - 1;
  std::string text;
  for (std::size_t i = start; i < chain.size(); ++i) text += "'" + chain[i]->name() + "' -> ";
  return text + "'" + p_event.name() + "'";
}

}  // namespace

// Marks one raise of an event as in progress, and lowers the marks on every exit (a listener
// that throws included). The last one out of an event destroyed meanwhile frees it.
class GameEvent::RaiseScope {
 public:
  explicit RaiseScope(GameEvent& p_event) : event_(p_event) {
    Chain().push_back(&event_);
    ++event_.raiseDepth_;
  }
  ~RaiseScope() {
    Chain().pop_back();
    if (Chain().empty()) Cut() = false;
    if (--event_.raiseDepth_ == 0 && event_.destroyRequested_) event_.DataAsset::DestroyNow();  // frees the event
  }
  RaiseScope(const RaiseScope&) = delete;
  RaiseScope& operator=(const RaiseScope&) = delete;

 private:
  GameEvent& event_;
};

void GameEvent::Raise() {
  if (destroyRequested_ || Cut()) return;
  if (Chain().size() >= static_cast<std::size_t>(kMaxRaiseDepth)) {
    Engine::Log::Error("GameEvent: events raised inside each other " + std::to_string(kMaxRaiseDepth) +
                       " deep: " + LoopText(*this) + "; their listeners form a loop; the whole raise is cut.");
    Cut() = true;
    return;
  }
  RaiseScope scope(*this);
  Walk();
}

void GameEvent::Walk() {
  // The walk goes over the list as it was when the raise began: a listener removed meanwhile
  // (by itself or another) is skipped, one added meanwhile waits for the next raise.
  const std::vector<Entry> snapshot = listeners;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    if (destroyRequested_ || Cut()) return;
    if (!IsRegistered(it->listener)) continue;
    IEventListener* listener = it->Live();
    if (listener == nullptr) {
      UnregisterListener(it->listener);  // an empty entry: dropped silently
      continue;
    }
    listener->OnEventRaised();
  }
}

void GameEvent::DestroyNow() {
  if (raiseDepth_ > 0) {
    destroyRequested_ = true;
    return;
  }
  DataAsset::DestroyNow();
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
