// A component looked up once and remembered while it lives: a component never moves to another
// object, so what GetComponent found stays the answer until it is destroyed. Lookups on the
// layout's hot path (every rectangle asks for its parent's) cost a type test each otherwise.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace Engine {

template <class T>
T* Remembered(Ref<T>& p_cache, const GameObject& p_object) {
  if (T* known = p_cache.Get(); known && known->gameObject() == &p_object) return known;
  T* found = p_object.GetComponent<T>();
  p_cache = found;
  return found;
}

}  // namespace Engine
