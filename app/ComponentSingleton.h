// Base of components the app wants exactly one of: found in the loaded scenes or created on
// demand, on an object named "~" and the class name.
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/TypeName.h"

template <class T>
class ComponentSingleton : public Engine::Behaviour {
 public:
  static T* Instance();
  static void CreateInstance() { (void)Instance(); }
  // Never searches, never creates.
  static bool HasInstance() { return !instance_.IsMissing(); }
  // Keeps the object of the instance (found or created first) across scene loads.
  static void KeepAcrossScenes() {
    if (T* instance = Instance()) Engine::Object::DontDestroyOnLoad(instance->gameObject());
  }

  // The creation hook: the first component of its class registers itself; derived classes call
  // it first.
  void Awake() override {
    if (instance_.IsMissing()) instance_ = static_cast<T*>(this);
  }
  void OnApplicationQuit() override { Engine::Object::Destroy(this); }

 private:
  static inline Engine::Ref<T> instance_;
};

template <class T>
T* ComponentSingleton<T>::Instance() {
  if (!instance_.IsMissing()) return instance_.Get();
  const auto found = Engine::Object::FindObjectsOfType<T>();
  if (!found.empty()) {
    instance_ = found.front();
    if (found.size() > 1) {
      Engine::Log::Error("Something went wrong - there should never be more than one instance of " +
                         Engine::FullTypeName<T>());
    }
    return instance_.Get();
  }
  Engine::GameObject* object = Engine::GameObject::Create();
  if (!object) return nullptr;
  T* created = object->AddComponent<T>();
  instance_ = created;
  object->name("~" + Engine::ShortTypeName<T>());
  return instance_.Get();
}
