// Being registered with a game event exactly while enabled, for any listener component: the event
// listened to, and the one it is registered with at present.
#pragma once

#include "binding/events/GameEvent.h"
#include "platform/engine/Object.h"

namespace Haldor::Event {

class EventRegistration {
 public:
  GameEvent* Event() const { return m_Event.Get(); }
  // A live listener moves its registration to the new event at once; one that is not live only
  // records it and registers when next enabled.
  void Event(GameEvent* p_event, IEventListener* p_listener, bool p_live);
  void OnEnable(IEventListener* p_listener);
  void OnDisable(IEventListener* p_listener);

 private:
  Engine::Ref<GameEvent> m_Event;
  Engine::Ref<GameEvent> m_RegisteredEvent;
};

}  // namespace Haldor::Event
