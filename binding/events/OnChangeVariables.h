// Variables that raise an event after a write that changes their value, by each kind's change
// test (ValueKind::Differs): BooleanOnChangeVariable, IntOnChangeVariable, ...,
// TransformOnChangeVariable. Without an event they are plain variables.
#pragma once

#include "binding/events/GameEvent.h"
#include "binding/variables/ValueKinds.h"
#include "binding/variables/Variables.h"

namespace Haldor::DataAssets::Variables {

template <class TVariable>
class OnChangeVariable : public TVariable {
 public:
  using T = typename TVariable::ValueType;

  T Value() const override { return this->value; }
  // Stores first, then raises, so the listeners read the new value.
  void Value(T p_value) override;

  Engine::Ref<Event::GameEvent> OnValueChange;
};

#define HALDOR_DECLARE_ON_CHANGE_KIND(Stem, T)            \
  extern template class OnChangeVariable<Stem##Variable>; \
  class Stem##OnChangeVariable : public OnChangeVariable<Stem##Variable> {};
HALDOR_VALUE_KINDS(HALDOR_DECLARE_ON_CHANGE_KIND)
#undef HALDOR_DECLARE_ON_CHANGE_KIND

}  // namespace Haldor::DataAssets::Variables
