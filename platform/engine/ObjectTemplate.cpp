#include "platform/engine/ObjectTemplate.h"

#include <exception>

#include "platform/engine/Log.h"

namespace Engine {

GameObject* ObjectTemplate::Instantiate(Transform* p_parent) const {
  if (!builder_) {
    Log::Error("Object template '" + name() + "' is empty; nothing was created.");
    return nullptr;
  }
  GameObject* root = nullptr;
  try {
    root = builder_(p_parent);
  } catch (const std::exception& error) {
    Log::Error("Object template '" + name() + "' failed: " + error.what());
    return nullptr;
  }
  if (!root) {
    Log::Error("Object template '" + name() + "' built nothing.");
    return nullptr;
  }
  // A builder that made its root elsewhere still hands it over under the parent asked.
  if (root->transform()->parent() != p_parent) root->transform()->SetParent(p_parent);
  return root;
}

}  // namespace Engine
