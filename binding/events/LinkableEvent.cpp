#include "binding/events/LinkableEvent.h"

#include <algorithm>

#include "binding/events/IEventListener.h"

namespace Haldor::Link {

namespace {
Event::IEventListener* AsListener(const Engine::Ref<Engine::Object>& p_link) {
  return dynamic_cast<Event::IEventListener*>(p_link.Get());
}
}  // namespace

void LinkableEvent::Raise() {
  // Equal Orders keep their list order.
  std::stable_sort(links.begin(), links.end(), [](const auto& p_a, const auto& p_b) {
    const Event::IEventListener* a = AsListener(p_a);
    const Event::IEventListener* b = AsListener(p_b);
    if (a == nullptr || b == nullptr) return a != nullptr && b == nullptr;
    return b->Order() < a->Order();
  });
  // A copy, so that a listener changing `links` from its call cannot break the walk.
  const std::vector<Engine::Ref<Engine::Object>> sorted = links;
  for (const auto& link : sorted) {
    if (Event::IEventListener* listener = AsListener(link)) listener->OnEventRaised();
  }
}

}  // namespace Haldor::Link
