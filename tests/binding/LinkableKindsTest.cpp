// The linkable of every value kind pushes its value into a variable of its own kind (the kinds
// table: LinkableBoolean into a BooleanVariable ... LinkableTransform into a TransformVariable),
// and an object kind into an engine-object variable too.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>

#include "binding/link/LinkTargetTable.h"
#include "binding/link/Linkables.h"
#include "binding/variables/Variables.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TypeName.h"
#include "platform/render/Renderers.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace L = Haldor::Link;
namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;

namespace {

// Carries a linkable and the variable it must reach as one type, because a typed test takes a
// single type parameter per instance.
template <class TLinkable, class TVariable>
struct Kind {
  using Linkable = TLinkable;
  using Variable = TVariable;
};

// A template because gtest instantiates the fixture once for each entry of AllKinds, which makes
// every kind a test of its own.
template <class TKind>
class EveryLinkableKind : public ::testing::Test {
 protected:
  // Being a fixture member, it exists before the test body creates its first asset and is
  // destroyed after the body's linkable.
  Testing::TestRuntime rt;
};

using AllKinds =
    ::testing::Types<Kind<L::LinkableBoolean, V::BooleanVariable>, Kind<L::LinkableInt, V::IntVariable>,
                     Kind<L::LinkableFloat, V::FloatVariable>, Kind<L::LinkableString, V::StringVariable>,
                     Kind<L::LinkableColor, V::ColorVariable>, Kind<L::LinkableTerm, V::TermVariable>,
                     Kind<L::LinkableEngineObject, V::EngineObjectVariable>, Kind<L::LinkableSprite, V::SpriteVariable>,
                     Kind<L::LinkableTexture, V::TextureVariable>, Kind<L::LinkableTransform, V::TransformVariable>>;
// Puts the linkable's type name into the test name in place of gtest's running index, so a failure
// tells which kind broke. The index passed in is ignored.
struct KindName {
  template <class TKind>
  static std::string GetName(int) {
    return Engine::ShortTypeName<typename TKind::Linkable>();
  }
};
TYPED_TEST_SUITE(EveryLinkableKind, AllKinds, KindName);

TYPED_TEST(EveryLinkableKind, PushesEachValueIntoAVariableOfItsKind) {
  using T = typename TypeParam::Variable::ValueType;
  // Created before the linkable because the links list takes its address.
  auto* variable = Assets::Create<typename TypeParam::Variable>("Target");
  typename TypeParam::Linkable linkable;
  linkable.links = {variable};
  const T first = Testing::KindSamples<T>::First();
  // A second value shows that a later assignment is pushed too, not just the first one. That holds
  // only while the two samples of a kind differ.
  const T second = Testing::KindSamples<T>::Second();
  linkable.Value(first);
  EXPECT_TRUE(variable->Value() == first);
  linkable.Value(second);
  EXPECT_TRUE(variable->Value() == second);
}

TEST(LinkableKinds, AnObjectKindReachesTheEngineObjectVariablesToo) {
  Testing::TestRuntime rt;
  auto* anyObject = Assets::Create<V::EngineObjectVariable>("Any");
  auto* transforms = Assets::Create<V::TransformVariable>("Transforms");
  const Engine::Ref<Engine::Transform> transform = Testing::KindSamples<Engine::Ref<Engine::Transform>>::First();
  L::LinkableTransform linkable;
  // Both variables hang on the same linkable, so a single assignment has to serve the exact kind
  // and the general one.
  linkable.links = {anyObject, transforms};
  linkable.Value(transform);
  EXPECT_EQ(transforms->Value(), transform);
  // The general variable holds a reference to the base type, so the expected reference is
  // converted before the two are compared.
  EXPECT_EQ(anyObject->Value(), Engine::Ref<Engine::Object>(transform));
}

// A component the table knows only through its base, and one with an entry of its own.
class PlainBehaviour : public Engine::Behaviour {};
class OwnKind : public Engine::Behaviour {};

// Registers four kinds in each of their 4! = 24 orders and asks every table for the same four
// components.
TEST(LinkTargetTable, TheMostDerivedKindWinsWhateverTheOrderOfRegistration) {
  Testing::TestRuntime rt;
  Engine::GameObject* object = Engine::GameObject::Create("targets");
  // The components are kept as Engine::Object pointers, so the lookup cannot learn their kind from
  // the static type.
  Engine::Object* sprite = object->AddComponent<Engine::SpriteRenderer>();
  Engine::Object* mesh = object->AddComponent<Engine::MeshRenderer>();
  Engine::Object* plain = object->AddComponent<PlainBehaviour>();
  Engine::Object* own = object->AddComponent<OwnKind>();
  std::string took;
  using Table = L::LinkTargetTable<int>;
  // Each entry delays its Add call until a table is passed in, which lets the loop below register
  // the same kinds in any order.
  const std::array<std::pair<const char*, std::function<void(Table&)>>, 4> kinds = {{
      {"Behaviour",
       [&](Table& p_table) {
         p_table.Add<Engine::Behaviour>([&](const int&, Engine::Behaviour&) { took = "Behaviour"; });
       }},
      {"Renderer",
       [&](Table& p_table) {
         p_table.Add<Engine::Renderer>([&](const int&, Engine::Renderer&) { took = "Renderer"; });
       }},
      {"SpriteRenderer",
       [&](Table& p_table) {
         p_table.Add<Engine::SpriteRenderer>([&](const int&, Engine::SpriteRenderer&) { took = "SpriteRenderer"; });
       }},
      {"OwnKind", [&](Table& p_table) { p_table.Add<OwnKind>([&](const int&, OwnKind&) { took = "OwnKind"; }); }},
  }};
  // Must start in ascending order: next_permutation returns false after the last arrangement, so
  // any other start would skip the earlier ones.
  std::array<int, 4> order = {0, 1, 2, 3};
  do {
    Table table;
    std::string registered;
    for (const int kind : order) {
      kinds[static_cast<std::size_t>(kind)].second(table);
      registered += std::string(kinds[static_cast<std::size_t>(kind)].first) + " ";
    }
    // Clearing first keeps the previous component's answer from passing for this one: when Find
    // returns null, the result is an empty string and the expectation fails.
    const auto taken = [&](Engine::Object* p_target) {
      took.clear();
      if (const auto* update = table.Find(*p_target)) (*update)(1, *p_target);
      return took;
    };
    EXPECT_EQ(taken(sprite), "SpriteRenderer") << registered;
    // MeshRenderer has no entry of its own, so the one for its base Renderer has to answer.
    EXPECT_EQ(taken(mesh), "Renderer") << registered;
    EXPECT_EQ(taken(plain), "Behaviour") << registered;
    EXPECT_EQ(taken(own), "OwnKind") << registered;
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST(LinkTargetTable, RegisteringAKindAgainReplacesItsUpdate) {
  Testing::TestRuntime rt;
  Engine::Object* target = Engine::GameObject::Create("target")->AddComponent<OwnKind>();
  std::string took;
  L::LinkTargetTable<int> table;
  table.Add<OwnKind>([&](const int&, OwnKind&) { took = "first"; });
  table.Add<Engine::Behaviour>([&](const int&, Engine::Behaviour&) { took = "behaviour"; });
  // Comes after the Behaviour entry, so the replacement has to find the earlier OwnKind entry
  // rather than just overwrite the latest one.
  table.Add<OwnKind>([&](const int&, OwnKind&) { took = "second"; });
  // Three Add calls but two distinct kinds: a repeated kind must not leave a second entry behind.
  EXPECT_EQ(table.Size(), 2u);
  (*table.Find(*target))(1, *target);
  EXPECT_EQ(took, "second");
}

}  // namespace
