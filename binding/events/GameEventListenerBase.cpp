/*
 * Ties a component's registration to its enabled state: enabling joins the chosen event, while
 * disabling or switching events leaves the one joined last.
 */
#include "binding/events/GameEventListenerBase.h"

namespace Haldor::Event {

void GameEventListenerBase::Event(GameEvent* p_event) {
  if (isActiveAndEnabled()) {
    Unregister();
    if (p_event != nullptr) {
      p_event->RegisterListener(this);
      m_RegisteredEvent = p_event;
    }
  }
  m_Event = p_event;
}

void GameEventListenerBase::OnEnable() {
  if (GameEvent* event = m_Event.Get()) {
    event->RegisterListener(this);
    m_RegisteredEvent = event;
  }
}

void GameEventListenerBase::OnDisable() { Unregister(); }

void GameEventListenerBase::Unregister() {
  if (GameEvent* registered = m_RegisteredEvent.Get()) registered->UnregisterListener(this);
  // Cleared so that a second call finds nothing to unregister.
  m_RegisteredEvent.Reset();
}

}  // namespace Haldor::Event
