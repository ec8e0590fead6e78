// The simulator's behaviour on its scene object: keeps the object across scene loads, runs the
// simulator's per-frame work, and is the component whose routines carry the pairing requests.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "tools/console-sim/ConsoleSimulator.h"

namespace ConsoleSim {

class SimulatorDriver final : public Engine::Behaviour {
 public:
  void Start() override { Engine::Object::DontDestroyOnLoad(gameObject()); }
  void Update() override {
    if (owner) owner->Tick();
  }

  ConsoleSimulator* owner = nullptr;  // cleared when the simulator goes first
};

}  // namespace ConsoleSim
