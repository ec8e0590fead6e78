// The ten value kinds that every binding family carries, as (stem, C++ type) pairs. Each family
// declares its named classes (FloatVariable, FloatReference, FloatList, ...) and their explicit
// instantiations from this one list, so a new kind is one line here.
#pragma once

#include <string>

#include "binding/variables/ValueKind.h"
#include "platform/engine/Transform.h"
#include "platform/engine/TypeName.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"

#define HALDOR_VALUE_KINDS(X)                                \
  X(Boolean, bool)                                           \
  X(Int, int)                                                \
  X(Float, float)                                            \
  X(String, ::Haldor::DataAssets::Variables::NullableString) \
  X(Color, ::Engine::Color)                                  \
  X(Term, ::Haldor::DataAssets::Variables::NullableTerm)     \
  X(EngineObject, ::Engine::Ref<::Engine::Object>)           \
  X(Sprite, ::Engine::Ref<::Engine::Sprite>)                 \
  X(Texture, ::Engine::Ref<::Engine::Texture>)               \
  X(Transform, ::Engine::Ref<::Engine::Transform>)

namespace Haldor::DataAssets::Variables {

// True for the ten value kinds.
template <class T>
inline constexpr bool kIsValueKind = false;
#define HALDOR_MARK_VALUE_KIND(Stem, T) \
  template <>                           \
  inline constexpr bool kIsValueKind<T> = true;
HALDOR_VALUE_KINDS(HALDOR_MARK_VALUE_KIND)
#undef HALDOR_MARK_VALUE_KIND

// The equality containers use for their items: a value kind's own (NaN equals NaN, identity
// for objects), otherwise the type's ==.
template <class T>
bool SameItem(const T& p_a, const T& p_b) {
  if constexpr (kIsValueKind<T>) {
    return ValueKind<T>::Equals(p_a, p_b);
  } else {
    return p_a == p_b;
  }
}

// True for a handle of any engine object kind, whether or not it is one of the ten kinds.
template <class T>
inline constexpr bool kIsObjectRef = false;
template <class O>
inline constexpr bool kIsObjectRef<Engine::Ref<O>> = true;

// A key or value as a log line shows it.
template <class T>
std::string ItemText(const T& p_item) {
  if constexpr (kIsValueKind<T> || kIsObjectRef<T>) {
    return TextOr(p_item, "null");
  } else {
    return "(a " + Engine::ShortTypeName<T>() + ")";
  }
}

}  // namespace Haldor::DataAssets::Variables
