// A scrollbar handle drawn by moving a rectangle's pivot: the scrollbar's value (0..1) becomes
// the pivot's x.
#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

class FakeHandleSize : public Engine::Behaviour {
 public:
  void Awake() override;
  // Bound to the scrollbar's value-changed callback.
  void OnScrollBarValueChange(float p_value);

  Engine::Ref<Engine::RectTransform> _handler;
};
