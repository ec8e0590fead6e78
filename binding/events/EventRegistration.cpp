/*
 * Keeps the chosen event apart from the one that holds the registration, so that unregistering
 * reaches the event actually joined even after the choice has changed.
 */
#include "binding/events/EventRegistration.h"

namespace Haldor::Event {

void EventRegistration::Event(GameEvent* p_event, IEventListener* p_listener, bool p_live) {
  if (p_live) {
    // Leaves the old event even when the new one is null.
    OnDisable(p_listener);
    if (p_event != nullptr) {
      p_event->RegisterListener(p_listener);
      m_RegisteredEvent = p_event;
    }
  }
  m_Event = p_event;
}

void EventRegistration::OnEnable(IEventListener* p_listener) {
  if (GameEvent* event = m_Event.Get()) {
    event->RegisterListener(p_listener);
    m_RegisteredEvent = event;
  }
}

void EventRegistration::OnDisable(IEventListener* p_listener) {
  if (GameEvent* registered = m_RegisteredEvent.Get()) registered->UnregisterListener(p_listener);
  m_RegisteredEvent.Reset();
}

}  // namespace Haldor::Event
