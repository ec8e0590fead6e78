// The one place where the on-change variables of every value kind are compiled.
#include "binding/events/OnChangeVariables.h"

#include <utility>

namespace Haldor::DataAssets::Variables {

template <class TVariable>
void OnChangeVariable<TVariable>::Value(T p_value) {
  Event::GameEvent* event = OnValueChange.Get();
  const bool raise = event != nullptr && TVariable::Kind::Differs(this->value, p_value);
  this->value = std::move(p_value);
  if (raise) event->Raise();
}

#define HALDOR_INSTANTIATE_ON_CHANGE_KIND(Stem, T) template class OnChangeVariable<Stem##Variable>;
HALDOR_VALUE_KINDS(HALDOR_INSTANTIATE_ON_CHANGE_KIND)
#undef HALDOR_INSTANTIATE_ON_CHANGE_KIND

}  // namespace Haldor::DataAssets::Variables
