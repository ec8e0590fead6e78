// Variants of a scene object side by side, one shown per key: the base of the components that
// show the variant of the platform or SKU target (T is the target's enumeration).
#pragma once

#include <span>

#include "app/GlobalTypes.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

template <class T>
class LocalizeObject : public Engine::Behaviour {
 public:
  class IPair {
   public:
    virtual ~IPair() = default;
    virtual T Key() const = 0;
    virtual Engine::GameObject* Value() const = 0;
  };

  // Shows every pair's object whose key is p_my and hides the others; Default is shown only when
  // nothing matched. Missing objects are skipped.
  void UpdateLocalisation(T p_my, std::span<const IPair* const> p_LocalizedObject);

  // Shown when no variant matches.
  Engine::Ref<Engine::GameObject> Default;

 protected:
  LocalizeObject() = default;
};

// A pair as scenes store it: the key and the object shown for it.
template <class T>
struct LocalizePair : LocalizeObject<T>::IPair {
  LocalizePair() = default;
  LocalizePair(T p_key, Engine::GameObject* p_value) : key(p_key), value(p_value) {}
  T Key() const override { return key; }
  Engine::GameObject* Value() const override { return value.Get(); }

  T key{};
  Engine::Ref<Engine::GameObject> value;
};

extern template class LocalizeObject<Platform>;
extern template class LocalizeObject<SKU>;
