// Finding and calling the handlers of an event on scene objects (the event system's own
// plumbing, shared by its pointer and its selection halves).
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Engine::EventDispatch {

// The enabled components of that handler kind on the object, in component order.
template <class H>
std::vector<H*> HandlersOn(GameObject* p_object) {
  std::vector<H*> out;
  if (!p_object || !p_object->activeInHierarchy()) return out;
  for (const auto& component : p_object->Components()) {
    auto* handler = dynamic_cast<H*>(component.get());
    if (!handler) continue;
    const auto* behaviour = dynamic_cast<const Behaviour*>(component.get());
    if (!behaviour || behaviour->isActiveAndEnabled()) out.push_back(handler);
  }
  return out;
}

// The first object from p_start up its parents with an enabled handler of that kind.
template <class H>
GameObject* HandlerObject(GameObject* p_start) {
  for (GameObject* at = p_start; at;) {
    if (!HandlersOn<H>(at).empty()) return at;
    Transform* parent = at->transform()->parent();
    at = parent ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

// Calls every handler of that kind on the object; an exception is logged and the input goes on.
template <class H, class F>
bool Execute(GameObject* p_object, F&& p_call) {
  const auto handlers = HandlersOn<H>(p_object);
  for (H* handler : handlers) {
    try {
      p_call(*handler);
    } catch (const std::exception& error) {
      Log::Error(std::string("Event handler on '") + p_object->name() + "' failed: " + error.what());
    }
  }
  return !handlers.empty();
}

}  // namespace Engine::EventDispatch
