// The listener components: GameEventListener calls its responses without argument; the typed
// listeners GameEventBooleanListener, GameEventIntListener, ..., GameEventTransformListener pass
// the current value of their Parameter, read at the moment of the call.
#pragma once

#include "binding/events/GameEventListenerBase.h"
#include "binding/variables/ValueKinds.h"
#include "binding/variables/Variables.h"
#include "platform/engine/Event.h"

namespace Haldor::Event {

class GameEventListener : public GameEventListenerBase {
 public:
  void OnEventRaised() override;

  Engine::EngineEvent<> Responds;
};

template <class TValue, class TReference>
class GameEventTypedListener : public GameEventListenerBase {
 public:
  void OnEventRaised() override;

  TReference Parameter;
  Engine::EngineEvent<TValue> Responds;
};

#define HALDOR_DECLARE_LISTENER_KIND(Stem, T)                                              \
  extern template class GameEventTypedListener<T, DataAssets::Variables::Stem##Reference>; \
  class GameEvent##Stem##Listener : public GameEventTypedListener<T, DataAssets::Variables::Stem##Reference> {};
HALDOR_VALUE_KINDS(HALDOR_DECLARE_LISTENER_KIND)
#undef HALDOR_DECLARE_LISTENER_KIND

}  // namespace Haldor::Event
