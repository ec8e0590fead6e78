// A part of a scene object. The object owns its components; a component's name is its object's.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const;

  const std::string& name() const override;
  void name(std::string p_name) override;
  const std::string& tag() const;
  bool CompareTag(const std::string& p_tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool p_includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

 protected:
  void DestroyNow() override;

 private:
  friend class GameObject;
  friend class Runtime;
  GameObject* gameObject_ = nullptr;
};

}  // namespace Engine
