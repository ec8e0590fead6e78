// What every listener component shares: the event it listens to, its Order, and being
// registered with that event exactly while it is enabled.
#pragma once

#include "binding/events/GameEvent.h"
#include "binding/variables/Variables.h"
#include "platform/engine/Behaviour.h"

namespace Haldor::Event {

class GameEventListenerBase : public Engine::Behaviour, public IEventListener {
 public:
  GameEvent* Event() const { return m_Event.Get(); }
  // An enabled listener moves its registration to the new event at once; a disabled one only
  // records it and registers when next enabled.
  void Event(GameEvent* p_event);

  // The current value of `order`; a missing variable reads 0.
  int Order() const override { return order.Value(); }

  void OnEnable() override;
  void OnDisable() override;

  DataAssets::Variables::IntReference order;  // constant 0 until a scene sets it

 protected:
  Engine::Ref<GameEvent> m_Event;
  // The event this component is registered with at present, if any.
  Engine::Ref<GameEvent> m_RegisteredEvent;

 private:
  void Unregister();
};

}  // namespace Haldor::Event
