// The one place where the listeners of every value kind are compiled.
#include "binding/events/GameEventListeners.h"

namespace Haldor::Event {

void GameEventListener::OnEventRaised() { Responds.Invoke(); }

template <class TValue, class TReference>
void GameEventTypedListener<TValue, TReference>::OnEventRaised() {
  Responds.Invoke(Parameter.Value());
}

#define HALDOR_INSTANTIATE_LISTENER_KIND(Stem, T) \
  template class GameEventTypedListener<T, DataAssets::Variables::Stem##Reference>;
HALDOR_VALUE_KINDS(HALDOR_INSTANTIATE_LISTENER_KIND)
#undef HALDOR_INSTANTIATE_LISTENER_KIND

}  // namespace Haldor::Event
