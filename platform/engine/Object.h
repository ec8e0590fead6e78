// Base of every engine object (scene objects, components, data assets), and Ref<T>, the weak
// handle through which everything else refers to them: a destroyed object reads as missing.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace Engine {

class Component;

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  virtual const std::string& name() const { return name_; }
  virtual void name(std::string p_name) { name_ = std::move(p_name); }
  int GetInstanceID() const { return instanceId_; }

  // Destroys at the end of the frame (scene objects and components) or at once (data assets
  // have no frame to wait for). Until then the object stays usable.
  static void Destroy(Object* p_object);
  static void DestroyImmediate(Object* p_object);
  // Moves the scene object (or a component's object) to the kept scene: scene loads skip it.
  static void DontDestroyOnLoad(Object* p_object);

  bool IsDestroyPending() const { return destroyPending_; }

  // Components of type T in the loaded scenes (the kept scene included), in scene order; objects
  // that are inactive in their hierarchy only when asked. Defined in GameObject.h.
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool p_includeInactive = false);
  template <class T>
  static T* FindObjectOfType(bool p_includeInactive = false);

 protected:
  static std::vector<Component*> AllComponents(bool p_includeInactive);
  // Runs the destruction of the concrete kind; Destroy and DestroyImmediate end up here.
  virtual void DestroyNow() = 0;

 private:
  template <class T>
  friend class Ref;
  friend class Runtime;

  std::shared_ptr<const bool> alive_;
  std::string name_;
  int instanceId_;
  bool destroyPending_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* p_object)        // NOLINT(google-explicit-constructor)
      : ptr_(p_object) {
    if (p_object) life_ = static_cast<const Object*>(p_object)->alive_;
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& p_other)  // NOLINT(google-explicit-constructor)
      : Ref(p_other.Get()) {}

  // The object, or nullptr once it is destroyed (or when the handle is empty).
  T* Get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsMissing() const { return Get() == nullptr; }
  void Reset() { *this = Ref(); }

  friend bool operator==(const Ref& p_a, const Ref& p_b) { return p_a.Get() == p_b.Get(); }
  friend bool operator==(const Ref& p_a, std::nullptr_t) { return p_a.Get() == nullptr; }
  friend bool operator==(const Ref& p_a, const T* p_b) { return p_a.Get() == p_b; }

 private:
  template <class U>
  friend class Ref;
  std::weak_ptr<const bool> life_;
  T* ptr_ = nullptr;
};

// True when the object is missing: null, or destroyed.
template <class T>
bool IsMissing(const Ref<T>& p_ref) {
  return p_ref.IsMissing();
}

}  // namespace Engine
