// Sample values per value kind for the binding tests: two distinct values of each kind, built
// on a live runtime (the object kinds need real assets and scene objects).
#pragma once

#include <string>

#include "binding/variables/Variables.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/GameObject.h"

namespace Testing {

// A plain asset standing for "any engine object".
class SampleAsset : public Engine::DataAsset {};

// Declared without a body, so asking for samples of a kind that has no specialisation fails to
// compile instead of yielding some default.
template <class T>
struct KindSamples;

template <>
struct KindSamples<bool> {
  static bool First() { return true; }
  static bool Second() { return false; }
};
template <>
struct KindSamples<int> {
  static int First() { return 5; }
  static int Second() { return 7; }
};
template <>
struct KindSamples<float> {
  // Both floats are exact in binary, so tests can compare them with equality after a round trip.
  static float First() { return 0.5f; }
  static float Second() { return 2.25f; }
};
template <>
struct KindSamples<Haldor::DataAssets::Variables::NullableString> {
  static Haldor::DataAssets::Variables::NullableString First() { return std::string("first"); }
  // Present but empty, which is not the same as a null string.
  static Haldor::DataAssets::Variables::NullableString Second() { return std::string(); }
};
template <>
struct KindSamples<Engine::Color> {
  static Engine::Color First() { return {1.0f, 0.5f, 0.0f, 1.0f}; }
  // Differs from the first colour in all four channels, so a channel that is not carried over
  // shows up.
  static Engine::Color Second() { return {0.0f, 0.0f, 1.0f, 0.5f}; }
};
template <>
struct KindSamples<Haldor::DataAssets::Variables::NullableTerm> {
  static Haldor::DataAssets::Variables::NullableTerm First() { return Haldor::Term("MENU_PLAY"); }
  static Haldor::DataAssets::Variables::NullableTerm Second() { return Haldor::Term("MENU_QUIT"); }
};
template <>
struct KindSamples<Engine::Ref<Engine::Object>> {
  // Creates a new asset on each call, as the other object kinds do, so a test that compares by
  // identity must keep the returned reference instead of calling again.
  static Engine::Ref<Engine::Object> First() { return Engine::Assets::Create<SampleAsset>("first"); }
  // A scene object next to an asset, so both families of engine object are covered by this kind.
  static Engine::Ref<Engine::Object> Second() { return Engine::GameObject::Create("second"); }
};
template <>
struct KindSamples<Engine::Ref<Engine::Texture>> {
  static Engine::Ref<Engine::Texture> First() { return Engine::Assets::Create<Engine::Texture>("first", 2, 2); }
  static Engine::Ref<Engine::Texture> Second() { return Engine::Assets::Create<Engine::Texture>("second", 4, 4); }
};
template <>
struct KindSamples<Engine::Ref<Engine::Sprite>> {
  static Engine::Ref<Engine::Sprite> First() {
    // Uses the texture samples, so their specialisation has to stand above this one.
    return Engine::Assets::Create<Engine::Sprite>("first", KindSamples<Engine::Ref<Engine::Texture>>::First().Get());
  }
  static Engine::Ref<Engine::Sprite> Second() {
    return Engine::Assets::Create<Engine::Sprite>("second", KindSamples<Engine::Ref<Engine::Texture>>::Second().Get());
  }
};
template <>
struct KindSamples<Engine::Ref<Engine::Transform>> {
  // The transform belongs to the created object and has no life of its own without it.
  static Engine::Ref<Engine::Transform> First() { return Engine::GameObject::Create("first")->transform(); }
  static Engine::Ref<Engine::Transform> Second() { return Engine::GameObject::Create("second")->transform(); }
};

}  // namespace Testing
