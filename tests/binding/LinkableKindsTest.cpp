// The linkable of every value kind pushes its value into a variable of its own kind (the kinds
// table: LinkableBoolean into a BooleanVariable ... LinkableTransform into a TransformVariable),
// and an object kind into an engine-object variable too.
#include <gtest/gtest.h>

#include <string>

#include "binding/link/Linkables.h"
#include "binding/variables/Variables.h"
#include "platform/engine/TypeName.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace L = Haldor::Link;
namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;

namespace {

template <class TLinkable, class TVariable>
struct Kind {
  using Linkable = TLinkable;
  using Variable = TVariable;
};

template <class TKind>
class EveryLinkableKind : public ::testing::Test {
 protected:
  Testing::TestRuntime rt;
};

using AllKinds =
    ::testing::Types<Kind<L::LinkableBoolean, V::BooleanVariable>, Kind<L::LinkableInt, V::IntVariable>,
                     Kind<L::LinkableFloat, V::FloatVariable>, Kind<L::LinkableString, V::StringVariable>,
                     Kind<L::LinkableColor, V::ColorVariable>, Kind<L::LinkableTerm, V::TermVariable>,
                     Kind<L::LinkableEngineObject, V::EngineObjectVariable>, Kind<L::LinkableSprite, V::SpriteVariable>,
                     Kind<L::LinkableTexture, V::TextureVariable>, Kind<L::LinkableTransform, V::TransformVariable>>;
struct KindName {
  template <class TKind>
  static std::string GetName(int) {
    return Engine::ShortTypeName<typename TKind::Linkable>();
  }
};
TYPED_TEST_SUITE(EveryLinkableKind, AllKinds, KindName);

TYPED_TEST(EveryLinkableKind, PushesEachValueIntoAVariableOfItsKind) {
  using T = typename TypeParam::Variable::ValueType;
  auto* variable = Assets::Create<typename TypeParam::Variable>("Target");
  typename TypeParam::Linkable linkable;
  linkable.links = {variable};
  const T first = Testing::KindSamples<T>::First();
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
  linkable.links = {anyObject, transforms};
  linkable.Value(transform);
  EXPECT_EQ(transforms->Value(), transform);
  EXPECT_EQ(anyObject->Value(), Engine::Ref<Engine::Object>(transform));
}

}  // namespace
