// What every listener component shares: the event it listens to, its Order, and being
// registered with that event exactly while it is enabled.
#pragma once

#include "binding/events/EventRegistration.h"
#include "binding/events/GameEvent.h"
#include "binding/variables/Variables.h"
#include "platform/engine/Behaviour.h"

namespace Haldor::Event {

class GameEventListenerBase : public Engine::Behaviour, public IEventListener {
 public:
  GameEvent* Event() const { return registration.Event(); }
  // An enabled listener moves its registration to the new event at once; a disabled one only
  // records it and registers when next enabled.
  void Event(GameEvent* p_event) { registration.Event(p_event, this, isActiveAndEnabled()); }

  // The current value of `order`; a missing variable reads 0.
  int Order() const override { return order.Value(); }

  void OnEnable() override { registration.OnEnable(this); }
  void OnDisable() override { registration.OnDisable(this); }

  DataAssets::Variables::IntReference order;  // constant 0 until a scene sets it

 private:
  EventRegistration registration;
};

}  // namespace Haldor::Event
