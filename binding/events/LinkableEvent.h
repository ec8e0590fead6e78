// A list of event listeners embedded in a component (listeners, events, jobs), raised in one
// call. Unlike a GameEvent, it calls the higher Order first.
#pragma once

#include <vector>

#include "platform/engine/Object.h"

namespace Haldor::Link {

class LinkableEvent {
 public:
  // Sorts `links` (listeners first, by descending Order; other and missing entries after them)
  // and calls every entry that is a listener.
  void Raise();

  std::vector<Engine::Ref<Engine::Object>> links;
};

}  // namespace Haldor::Link
