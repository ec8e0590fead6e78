// What the operators share: Do() recomputes and pushes the result, and runs when enabled.
#pragma once

#include "binding/link/Linkables.h"
#include "platform/engine/Behaviour.h"

class BindingOperator : public Engine::Behaviour {
 public:
  virtual void Do() = 0;
  void OnEnable() override { Do(); }
};

// The boolean operators push only a result that differs from the one their linkable holds, so
// their targets see changes only.
void PushIfChanged(Haldor::Link::LinkableBoolean& p_result, bool p_value);
