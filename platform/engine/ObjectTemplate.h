// An object template: what a scene builder would keep as a prefab, here as the function that
// builds one copy of the subtree (objects, components and the wiring between them). Each
// Instantiate builds a fresh, independent copy under the parent given.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/DataAsset.h"

namespace Engine {

class GameObject;
class Transform;

class ObjectTemplate : public DataAsset {
 public:
  // Builds the copy's root (and everything under it) as a child of p_parent.
  using Builder = std::function<GameObject*(Transform* p_parent)>;

  ObjectTemplate() = default;
  explicit ObjectTemplate(Builder p_builder) : builder_(std::move(p_builder)) {}
  bool IsEmpty() const { return !builder_; }

  // A new copy under p_parent (at the scene root when null). nullptr with an error line when
  // the template is empty or its builder fails.
  GameObject* Instantiate(Transform* p_parent = nullptr) const;
  // The component T of the new copy's root, or nullptr.
  template <class T>
  T* Instantiate(Transform* p_parent) const;

 private:
  Builder builder_;
};

}  // namespace Engine

#include "platform/engine/GameObject.h"

namespace Engine {

template <class T>
T* ObjectTemplate::Instantiate(Transform* p_parent) const {
  GameObject* root = Instantiate(p_parent);
  return root ? root->GetComponent<T>() : nullptr;
}

}  // namespace Engine
