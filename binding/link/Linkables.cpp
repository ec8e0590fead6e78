// The target tables of the typed linkables, each built on first use, and the one place where the
// linkables of every value kind are compiled.
#include "binding/link/Linkables.h"

#include "binding/link/Linkers.h"
#include "localization/CultureInfo.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/localization/Localize.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderers.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Haldor::Link {

namespace V = DataAssets::Variables;

#define HALDOR_INSTANTIATE_LINKABLE_KIND(Stem, T) template class Linkable<T>;
HALDOR_VALUE_KINDS(HALDOR_INSTANTIATE_LINKABLE_KIND)
#undef HALDOR_INSTANTIATE_LINKABLE_KIND
template class Linkable<Engine::Ref<Engine::Material>>;
template class Linkable<Engine::Ref<Engine::Animator>>;

namespace {

// A variable or linker of the value's own kind takes it as its Value.
template <class TTarget, class T>
void AddValueTarget(LinkTargetTable<T>& p_table) {
  p_table.template Add<TTarget>([](const T& p_value, TTarget& p_target) { p_target.Value(p_value); });
}

template <class T, class TVariable, class TLinker>
LinkTargetTable<T> OwnKindTable() {
  LinkTargetTable<T> table;
  AddValueTarget<TVariable>(table);
  AddValueTarget<TLinker>(table);
  return table;
}

// An engine object kind pushed into an engine-object variable.
template <class T>
void AddEngineObjectVariable(LinkTargetTable<T>& p_table) {
  p_table.template Add<V::EngineObjectVariable>(
      [](const T& p_value, V::EngineObjectVariable& p_target) { p_target.Value(p_value.Get()); });
}

// Sprites, textures and transforms: their own variable, and the engine-object variable.
template <class T, class TVariable>
LinkTargetTable<T> ObjectKindTable() {
  LinkTargetTable<T> table;
  AddValueTarget<TVariable>(table);
  AddEngineObjectVariable(table);
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Texture>> TextureTable() {
  auto table = ObjectKindTable<Engine::Ref<Engine::Texture>, V::TextureVariable>();
  table.Add<Engine::RawImage>(
      [](const Engine::Ref<Engine::Texture>& p_value, Engine::RawImage& p_target) { p_target.texture(p_value.Get()); });
  // A renderer without a material has nothing to take the texture.
  table.Add<Engine::MeshRenderer>([](const Engine::Ref<Engine::Texture>& p_value, Engine::MeshRenderer& p_target) {
    if (Engine::Material* material = p_target.material()) material->mainTexture(p_value.Get());
  });
  return table;
}

// A particle effect is tinted through its renderer's material; without one the colour has
// nowhere to go, which the scene's author should hear about.
void TintParticles(const Engine::Color& p_value, Engine::ParticleSystem& p_target) {
  Engine::ParticleSystemRenderer* renderer = p_target.renderer();
  Engine::Material* material = renderer ? renderer->material() : nullptr;
  if (!material) {
    Engine::Log::Warning("Linkable Warning the particle system " + p_target.name() + " has no " +
                         (renderer ? "material on its particle renderer" : "particle renderer") +
                         ", its colour is left unchanged");
    return;
  }
  material->SetColor(Engine::ParticleSystem::kTintColor, p_value);
}

// Of an engine object value, the part that is of kind O, or none.
template <class O>
O* As(const Engine::Ref<Engine::Object>& p_value) {
  return dynamic_cast<O*>(p_value.Get());
}

}  // namespace

LinkTargetTable<bool>& LinkableBoolean::Table() {
  static LinkTargetTable<bool> table = [] {
    auto built = OwnKindTable<bool, V::BooleanVariable, V::BooleanLinker>();
    // Only on a change of the object's state in the hierarchy, so that an object kept inactive
    // by its parent is not switched on underneath it.
    built.Add<Engine::GameObject>([](const bool& p_value, Engine::GameObject& p_target) {
      if (p_target.activeInHierarchy() != p_value) p_target.SetActive(p_value);
    });
    built.Add<Engine::Behaviour>([](const bool& p_value, Engine::Behaviour& p_target) { p_target.enabled(p_value); });
    return built;
  }();
  return table;
}

LinkTargetTable<int>& LinkableInt::Table() {
  static LinkTargetTable<int> table = [] {
    auto built = OwnKindTable<int, V::IntVariable, V::IntLinker>();
    // Grouped digits in the app's culture ("N0").
    built.Add<Engine::Text>(
        [](const int& p_value, Engine::Text& p_target) { p_target.text(ExtensionMethods::Localized(p_value)); });
    return built;
  }();
  return table;
}

LinkTargetTable<float>& LinkableFloat::Table() {
  static LinkTargetTable<float> table = [] {
    auto built = OwnKindTable<float, V::FloatVariable, V::FloatLinker>();
    built.Add<Engine::Image>([](const float& p_value, Engine::Image& p_target) { p_target.fillAmount(p_value); });
    // A percentage without decimals ("P0") in the phone's own culture, where whole numbers
    // (LinkableInt) follow the app's.
    built.Add<Engine::Text>([](const float& p_value, Engine::Text& p_target) {
      p_target.text(ExtensionMethods::Localized(p_value, "P0", ExtensionMethods::CurrentCulture()));
    });
    return built;
  }();
  return table;
}

LinkTargetTable<V::NullableString>& LinkableString::Table() {
  static LinkTargetTable<V::NullableString> table = [] {
    auto built = OwnKindTable<V::NullableString, V::StringVariable, V::StringLinker>();
    built.Add<Engine::Text>([](const V::NullableString& p_value, Engine::Text& p_target) {
      p_target.text(p_value.value_or(std::string()));
    });
    return built;
  }();
  return table;
}

LinkTargetTable<Engine::Color>& LinkableColor::Table() {
  static LinkTargetTable<Engine::Color> table = [] {
    auto built = OwnKindTable<Engine::Color, V::ColorVariable, V::ColorLinker>();
    built.Add<Engine::Image>([](const Engine::Color& p_value, Engine::Image& p_target) { p_target.color(p_value); });
    built.Add<Engine::Text>([](const Engine::Color& p_value, Engine::Text& p_target) { p_target.color(p_value); });
    built.Add<Engine::SpriteRenderer>(
        [](const Engine::Color& p_value, Engine::SpriteRenderer& p_target) { p_target.color(p_value); });
    built.Add<Engine::ParticleSystem>(&TintParticles);
    return built;
  }();
  return table;
}

LinkTargetTable<V::NullableTerm>& LinkableTerm::Table() {
  static LinkTargetTable<V::NullableTerm> table = [] {
    auto built = OwnKindTable<V::NullableTerm, V::TermVariable, V::TermLinker>();
    // No term shows no text.
    built.Add<Engine::Text>([](const V::NullableTerm& p_value, Engine::Text& p_target) {
      p_target.text(p_value ? p_value->Localized() : std::string());
    });
    built.Add<Localization::Localize>([](const V::NullableTerm& p_value, Localization::Localize& p_target) {
      p_target.SetTerm(p_value ? p_value->Value : std::string());
    });
    return built;
  }();
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Object>>& LinkableEngineObject::Table() {
  using Value = Engine::Ref<Engine::Object>;
  static LinkTargetTable<Value> table = [] {
    auto built = OwnKindTable<Value, V::EngineObjectVariable, V::EngineObjectLinker>();
    // The typed variables take only a value of their kind; any other leaves them unchanged.
    built.Add<V::SpriteVariable>([](const Value& p_value, V::SpriteVariable& p_target) {
      if (auto* sprite = As<Engine::Sprite>(p_value)) p_target.Value(sprite);
    });
    built.Add<V::TextureVariable>([](const Value& p_value, V::TextureVariable& p_target) {
      if (auto* texture = As<Engine::Texture>(p_value)) p_target.Value(texture);
    });
    built.Add<V::TransformVariable>([](const Value& p_value, V::TransformVariable& p_target) {
      if (auto* transform = As<Engine::Transform>(p_value)) p_target.Value(transform);
    });
    return built;
  }();
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Sprite>>& LinkableSprite::Table() {
  using Value = Engine::Ref<Engine::Sprite>;
  static LinkTargetTable<Value> table = [] {
    auto built = ObjectKindTable<Value, V::SpriteVariable>();
    built.Add<Engine::Image>([](const Value& p_value, Engine::Image& p_target) { p_target.sprite(p_value.Get()); });
    built.Add<Engine::SpriteRenderer>(
        [](const Value& p_value, Engine::SpriteRenderer& p_target) { p_target.sprite(p_value.Get()); });
    return built;
  }();
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Texture>>& LinkableTexture::Table() {
  static LinkTargetTable<Engine::Ref<Engine::Texture>> table = TextureTable();
  return table;
}

// As LinkableTexture, and a mesh renderer's material also takes it as its glow.
LinkTargetTable<Engine::Ref<Engine::Texture>>& LinkableTextureEmission::Table() {
  static LinkTargetTable<Engine::Ref<Engine::Texture>> table = [] {
    auto built = TextureTable();
    built.Add<Engine::MeshRenderer>([](const Engine::Ref<Engine::Texture>& p_value, Engine::MeshRenderer& p_target) {
      if (Engine::Material* material = p_target.material()) {
        material->mainTexture(p_value.Get());
        material->SetTexture("_EmissionMap", p_value.Get());
      }
    });
    return built;
  }();
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Transform>>& LinkableTransform::Table() {
  static LinkTargetTable<Engine::Ref<Engine::Transform>> table =
      ObjectKindTable<Engine::Ref<Engine::Transform>, V::TransformVariable>();
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Material>>& LinkableMaterial::Table() {
  static LinkTargetTable<Engine::Ref<Engine::Material>> table = [] {
    LinkTargetTable<Engine::Ref<Engine::Material>> built;
    built.Add<Engine::Renderer>([](const Engine::Ref<Engine::Material>& p_value, Engine::Renderer& p_target) {
      p_target.material(p_value.Get());
    });
    return built;
  }();
  return table;
}

LinkTargetTable<Engine::Ref<Engine::Animator>>& LinkableAnimator::Table() {
  static LinkTargetTable<Engine::Ref<Engine::Animator>> table;
  return table;
}

}  // namespace Haldor::Link
