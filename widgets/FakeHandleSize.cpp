/*
 * Slides the handle by its pivot's x alone, starting from 0 on Awake.
 */
#include "widgets/FakeHandleSize.h"

void FakeHandleSize::Awake() { OnScrollBarValueChange(0.0f); }

void FakeHandleSize::OnScrollBarValueChange(float p_value) {
  Engine::RectTransform* handler = _handler.Get();
  if (!handler) return;
  handler->pivot({p_value, handler->pivot().y});
}
