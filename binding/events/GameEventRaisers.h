// Components that raise an event at fixed moments of their object's life. An unset event
// raises nothing.
#pragma once

#include "binding/events/GameEvent.h"
#include "binding/events/Job.h"
#include "platform/engine/Behaviour.h"

// The job the raisers share: Do() raises the field GameEvent.
class GameEventRaiseJob : public Haldor::Job {
 public:
  void Do() override;

  Engine::Ref<Haldor::Event::GameEvent> GameEvent;
};

// Raises its event once a frame on Iteration successive frames, counting Iteration down to 0.
class GameEventRaiseN : public GameEventRaiseJob {
 public:
  void Update() override;

  int Iteration = 0;
};

class GameEventRaiseOnDestroy : public GameEventRaiseJob {
 public:
  void OnDestroy() override { Do(); }
};

class GameEventRaiseOnDisable : public GameEventRaiseJob {
 public:
  void OnDisable() override { Do(); }
};

// Not a job: raises its event every frame.
class GameEventRaiseUpdate : public Engine::Behaviour {
 public:
  void Update() override;

  Engine::Ref<Haldor::Event::GameEvent> GameEventUpdate;
};
