// A job: a component with one action, Do(), which can also be hung on an event (as a listener
// of Order 0 it does its job whenever the event is raised, active or not).
#pragma once

#include "binding/events/GameEvent.h"
#include "binding/events/IEventListener.h"
#include "platform/engine/Behaviour.h"

namespace Haldor {

class IJob {
 public:
  virtual ~IJob() = default;
  virtual bool CanDo() const = 0;
  virtual void Do() = 0;
};

class Job : public Engine::Behaviour, public IJob, public Event::IEventListener {
 public:
  bool CanDo() const override { return isActiveAndEnabled(); }
  int Order() const override { return 0; }
  void OnEventRaised() override { Do(); }
};

namespace Event {

// Raises its event when asked; an unset event raises nothing.
class JobRaiseGameEvent : public Job {
 public:
  void Do() override;

  Engine::Ref<GameEvent> gameEvent;
};

}  // namespace Event
}  // namespace Haldor
