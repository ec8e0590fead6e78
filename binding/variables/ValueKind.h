// What differs between the value kinds that the variables, events and containers carry: the
// default value, the equality of Equals, the change test of on-change variables, and the text.
// Everything else in those families is written once over T.
#pragma once

#include <cmath>
#include <optional>
#include <string>

#include "localization/Term.h"
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"

namespace Haldor::DataAssets::Variables {

// A text that can be absent: null and empty are different values.
using NullableString = std::optional<std::string>;
// A term that can be absent, as an unset term field is.
using NullableTerm = std::optional<Haldor::Term>;

// Text of a float in the shortest form that reads back the same ("0.5", "1E+20", "NaN").
std::string FloatText(float p_value);
// "RGBA(1.000, 0.500, 0.000, 1.000)".
std::string ColorText(const Engine::Color& p_value);
// "Name (Full.Type.Name)" of a live object.
std::string ObjectText(const Engine::Object& p_object);

// Members of each specialisation:
//   Default()        the value an unset field or a missing variable reads as
//   Equals(a, b)     the equality of the variables' and references' Equals
//   Differs(a, b)    the on-change variables' test: does writing b over a raise the event
//   IsNull(v)        null values print the holder's own text instead
//   Text(v)          the text of a value that is not null
template <class T>
struct ValueKind;

template <>
struct ValueKind<bool> {
  static bool Default() { return false; }
  static bool Equals(bool p_a, bool p_b) { return p_a == p_b; }
  static bool Differs(bool p_a, bool p_b) { return p_a != p_b; }
  static bool IsNull(bool) { return false; }
  static std::string Text(bool p_value) { return p_value ? "True" : "False"; }
};

template <>
struct ValueKind<int> {
  static int Default() { return 0; }
  static bool Equals(int p_a, int p_b) { return p_a == p_b; }
  static bool Differs(int p_a, int p_b) { return p_a != p_b; }
  static bool IsNull(int) { return false; }
  static std::string Text(int p_value) { return std::to_string(p_value); }
};

template <>
struct ValueKind<float> {
  static float Default() { return 0.0f; }
  // NaN equals NaN here, so that a variable holding NaN equals itself.
  static bool Equals(float p_a, float p_b) { return p_a == p_b || (std::isnan(p_a) && std::isnan(p_b)); }
  // The plain comparison: writing NaN always counts as a change.
  static bool Differs(float p_a, float p_b) { return p_a != p_b; }
  static bool IsNull(float) { return false; }
  static std::string Text(float p_value) { return FloatText(p_value); }
};

// Texts and terms: two nulls are equal; null never equals a value, not even the empty text. Terms
// are values here, so "the same term" means the same key: writing another term object with the
// key already held is no change.
template <class U>
struct ValueKind<std::optional<U>> {
  static std::optional<U> Default() { return std::nullopt; }
  static bool Equals(const std::optional<U>& p_a, const std::optional<U>& p_b) { return p_a == p_b; }
  static bool Differs(const std::optional<U>& p_a, const std::optional<U>& p_b) { return p_a != p_b; }
  static bool IsNull(const std::optional<U>& p_value) { return !p_value.has_value(); }
  static std::string Text(const std::optional<U>& p_value) { return static_cast<const std::string&>(*p_value); }
};

template <>
struct ValueKind<Engine::Color> {
  // Below this squared distance two colours count as the same colour (the largest float under 1e-10).
  static constexpr float kSameColorSquaredDistance = 9.99999944e-11f;

  static Engine::Color Default() { return {}; }
  static bool Equals(const Engine::Color& p_a, const Engine::Color& p_b) {
    return ValueKind<float>::Equals(p_a.r, p_b.r) && ValueKind<float>::Equals(p_a.g, p_b.g) &&
           ValueKind<float>::Equals(p_a.b, p_b.b) && ValueKind<float>::Equals(p_a.a, p_b.a);
  }
  static bool Differs(const Engine::Color& p_a, const Engine::Color& p_b) {
    const float dr = p_a.r - p_b.r;
    const float dg = p_a.g - p_b.g;
    const float db = p_a.b - p_b.b;
    const float da = p_a.a - p_b.a;
    // Written as "not below" so that a NaN channel counts as a change.
    return !(dr * dr + dg * dg + db * db + da * da < kSameColorSquaredDistance);
  }
  static bool IsNull(const Engine::Color&) { return false; }
  static std::string Text(const Engine::Color& p_value) { return ColorText(p_value); }
};

// Engine objects (any object, sprites, textures, transforms): identity, and a destroyed object
// reads as none, so it equals null and equals any other destroyed object.
template <class O>
struct ValueKind<Engine::Ref<O>> {
  static Engine::Ref<O> Default() { return {}; }
  static bool Equals(const Engine::Ref<O>& p_a, const Engine::Ref<O>& p_b) { return p_a == p_b; }
  static bool Differs(const Engine::Ref<O>& p_a, const Engine::Ref<O>& p_b) { return !(p_a == p_b); }
  static bool IsNull(const Engine::Ref<O>& p_value) { return p_value.IsMissing(); }
  static std::string Text(const Engine::Ref<O>& p_value) { return ObjectText(*p_value.Get()); }
};

// The value's text, or p_nullText when the kind says the value is null.
template <class T>
std::string TextOr(const T& p_value, const std::string& p_nullText) {
  return ValueKind<T>::IsNull(p_value) ? p_nullText : ValueKind<T>::Text(p_value);
}

}  // namespace Haldor::DataAssets::Variables
