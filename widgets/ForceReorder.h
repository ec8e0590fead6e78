// Puts listed sibling objects in a fixed order when it is created: a guard for lists whose order
// gets shuffled by objects added at run time. Each correction is logged, since it means something
// placed an object where it should not be.
#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

class ForceReorder : public Engine::Behaviour {
 public:
  void Awake() override { ReOrderPlayers(); }

  // Front to back: entry i goes to sibling index i; missing entries are skipped.
  void ReOrderPlayers();

  std::vector<Engine::Ref<Engine::Transform>> transformOrder;
};
