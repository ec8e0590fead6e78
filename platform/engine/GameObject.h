// A scene object: a name, a tag, a layer, an active flag, a transform and components. Its scene
// owns it; it owns its components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace Engine {

class GameObject;
namespace detail {
struct SceneData;
void MoveTree(GameObject* p_root, SceneData* p_target);
std::unique_ptr<GameObject> TakeFromScene(GameObject* p_object);
}  // namespace detail

class GameObject final : public Object {
 public:
  // Creates an active object at the root of the active scene (or of the scene being built).
  static GameObject* Create(std::string p_name = "New Game Object");
  // Creates it as the last child of a parent.
  static GameObject* Create(std::string p_name, Transform* p_parent);
  // The first active object of that name in the loaded scenes.
  static GameObject* Find(std::string_view p_name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject() override;

  Transform* transform() const { return transform_; }
  Scene scene() const;

  void SetActive(bool p_active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;

  const std::string& tag() const { return tag_; }
  void tag(std::string p_tag) { tag_ = std::move(p_tag); }
  bool CompareTag(const std::string& p_tag) const { return tag_ == p_tag; }
  int layer() const { return layer_; }
  void layer(int p_layer) { layer_ = p_layer; }

  // Adds a component. Outside a scene build, a behaviour added to an active object gets Awake
  // and OnEnable before this returns.
  template <class T, class... A>
  T* AddComponent(A&&... p_args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<A>(p_args)...);
    T* raw = component.get();
    Attach(std::move(component));
    return raw;
  }

  template <class T>
  T* GetComponent() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) out.push_back(found);
    }
    return out;
  }
  // Searches this object, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool p_includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool p_includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 protected:
  void DestroyNow() override;

 private:
  friend class Runtime;
  friend class Transform;
  friend class Component;
  friend class Behaviour;
  friend void detail::MoveTree(GameObject* p_root, detail::SceneData* p_target);
  friend std::unique_ptr<GameObject> detail::TakeFromScene(GameObject* p_object);
  GameObject(std::string p_name, detail::SceneData* p_scene);
  void Attach(std::unique_ptr<Component> p_component);
  void Detach(Component* p_component);
  // Runs the life hooks of this object's behaviours and its children's after an activity change.
  void RefreshLifeTree();

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  detail::SceneData* scene_ = nullptr;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyed_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren(bool p_includeInactive) const {
  if (!p_includeInactive && !activeInHierarchy()) return nullptr;
  if (auto* own = GetComponent<T>()) return own;
  for (Transform* child : transform_->Children()) {
    if (auto* found = child->gameObject()->GetComponentInChildren<T>(p_includeInactive)) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool p_includeInactive) const {
  std::vector<T*> out;
  if (!p_includeInactive && !activeInHierarchy()) return out;
  out = GetComponents<T>();
  for (Transform* child : transform_->Children()) {
    auto below = child->gameObject()->GetComponentsInChildren<T>(p_includeInactive);
    out.insert(out.end(), below.begin(), below.end());
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* at = transform_; at; at = at->parent()) {
    if (auto* found = at->gameObject()->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
std::vector<T*> Object::FindObjectsOfType(bool p_includeInactive) {
  std::vector<T*> out;
  for (Component* component : AllComponents(p_includeInactive)) {
    if (auto* found = dynamic_cast<T*>(component)) out.push_back(found);
  }
  return out;
}

template <class T>
T* Object::FindObjectOfType(bool p_includeInactive) {
  for (Component* component : AllComponents(p_includeInactive)) {
    if (auto* found = dynamic_cast<T*>(component)) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
  return gameObject_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool p_includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(p_includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject_->GetComponentInParent<T>();
}

}  // namespace Engine
