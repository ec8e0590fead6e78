/*
 * Checks variables and the references bound to them in three steps: a typed suite puts the shared
 * behaviour to ten reference kinds, a table of named cases pins down when two values count as
 * equal, and a last test reads the text forms. Each test holds a TestRuntime, and variables are
 * made with Assets::Create while it is alive. The typed tests take two sample values and compare
 * through the kind's own Equals, so one body serves numbers, strings and engine objects. The table
 * stores functions rather than values, which puts off making any object until its test runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "binding/variables/Variables.h"
#include "platform/engine/TypeName.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;
using Testing::KindSamples;

namespace {

// Behaviour common to every kind, run once per (variable, reference) pair.
template <class TReference>
class EveryKind : public ::testing::Test {
 protected:
  using Reference = TReference;
  using Variable = typename TReference::VariableType;
  using T = typename TReference::ValueType;
  using Kind = V::ValueKind<T>;
  // Members are built in declaration order, so the runtime is up before the samples below make
  // their objects, and goes down after them.
  Testing::TestRuntime rt;
  // Built once per test: the object kinds make a new object on every call.
  T first = KindSamples<T>::First();
  // Must differ from first under the kind's Equals: VariablesCompareByTheirValues expects
  // inequality as soon as one side takes this value.
  T second = KindSamples<T>::Second();
};

using AllReferences = ::testing::Types<V::BooleanReference, V::IntReference, V::FloatReference, V::StringReference,
                                       V::ColorReference, V::TermReference, V::EngineObjectReference,
                                       V::SpriteReference, V::TextureReference, V::TransformReference>;
// Gives googletest the type's short name as the suffix of each suite, so a failure shows the
// reference kind and not its index in the list.
struct KindName {
  template <class T>
  static std::string GetName(int) {
    return Engine::ShortTypeName<T>();
  }
};
TYPED_TEST_SUITE(EveryKind, AllReferences, KindName);

TYPED_TEST(EveryKind, ReferenceToNoVariableReadsTheDefault) {
  typename TestFixture::Reference reference;
  // Sends Value() to the variable side, which is still empty here; otherwise the reference's own
  // constant could answer.
  reference.IsConstantValue = false;
  EXPECT_TRUE(TestFixture::Kind::Equals(reference.Value(), TestFixture::Kind::Default()));
  // A null reference takes another path than a reference without a variable, and both must end at
  // the kind's default.
  EXPECT_TRUE(TestFixture::Kind::Equals(TestFixture::Reference::op_Implicit(nullptr), TestFixture::Kind::Default()));
}

TYPED_TEST(EveryKind, AssigningAReferenceDetachesItFromItsVariable) {
  auto* variable = Assets::Create<typename TestFixture::Variable>("shared");
  variable->Value(this->first);
  typename TestFixture::Reference assigned(variable);
  typename TestFixture::Reference other(variable);
  ASSERT_TRUE(assigned.Equals(this->first));

  // The write lands in the reference's own constant and does not go through to the variable, so
  // the variable and the other reference still read first.
  assigned.Value(this->second);
  EXPECT_TRUE(assigned.IsConstantValue);
  EXPECT_TRUE(assigned.Equals(this->second));
  EXPECT_TRUE(variable->Equals(this->first));
  EXPECT_TRUE(other.Equals(this->first));
}

TYPED_TEST(EveryKind, AWriteToTheVariableIsSeenByEveryBoundReference) {
  auto* variable = Assets::Create<typename TestFixture::Variable>("shared");
  // Both references are bound before the first write, so they pass only if they read the variable
  // when asked, not a copy taken at binding.
  typename TestFixture::Reference a(variable);
  typename TestFixture::Reference b(variable);
  variable->Value(this->first);
  EXPECT_TRUE(a.Equals(this->first));
  variable->Value(this->second);
  EXPECT_TRUE(a.Equals(this->second));
  EXPECT_TRUE(b.Equals(this->second));
}

TYPED_TEST(EveryKind, ADestroyedVariableReadsTheDefault) {
  auto* variable = Assets::Create<typename TestFixture::Variable>("doomed");
  variable->Value(this->first);
  typename TestFixture::Reference reference(variable);
  // Taken while the variable is alive, so the conversion below meets a handle to a destroyed
  // object and not one that was null from the start.
  Engine::Ref<V::DataAssetVariable<typename TestFixture::T>> handle(variable);
  Engine::Object::Destroy(variable);
  EXPECT_TRUE(TestFixture::Kind::Equals(reference.Value(), TestFixture::Kind::Default()));
  EXPECT_TRUE(TestFixture::Kind::Equals(TestFixture::Variable::op_Implicit(handle), TestFixture::Kind::Default()));
}

TYPED_TEST(EveryKind, VariablesCompareByTheirValues) {
  auto* a = Assets::Create<typename TestFixture::Variable>("a");
  auto* b = Assets::Create<typename TestFixture::Variable>("b");
  a->Value(this->first);
  b->Value(this->first);
  EXPECT_TRUE(a->Equals(b));
  b->Value(this->second);
  EXPECT_FALSE(a->Equals(b));
  // The cast names the overload that takes a variable, since Equals also accepts a plain value.
  EXPECT_FALSE(a->Equals(static_cast<const V::DataAssetVariable<typename TestFixture::T>*>(nullptr)));
}

// The equality rules that differ by kind.
struct EqualityCase {
  std::string name;
  // A lambda without captures converts to this plain pointer. It is called inside the test body,
  // when the fixture's runtime exists; the table itself is built before that.
  bool (*compare)();
  bool expected;
};
// googletest finds this function by argument-dependent lookup and prints the case name in place of
// the struct's bytes.
void PrintTo(const EqualityCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class Equality : public ::testing::TestWithParam<EqualityCase> {
 protected:
  Testing::TestRuntime rt;
};

// Stores p_held in a new variable and asks it about p_other, through the overload that takes a
// value.
template <class TVariable>
bool VariableHolding(typename TVariable::ValueType p_held, typename TVariable::ValueType p_other) {
  auto* variable = Assets::Create<TVariable>("v");
  variable->Value(std::move(p_held));
  return variable->Equals(p_other);
}
// Puts the same question to a reference that holds p_held as its constant, so no variable is
// involved.
template <class TReference>
bool ReferenceHolding(typename TReference::ValueType p_held, typename TReference::ValueType p_other) {
  return TReference(std::move(p_held)).Equals(p_other);
}
// Plain float comparison says NaN differs from itself, so the rows that expect true with it pass
// only under a rule of the kind's own.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST_P(Equality, FollowsTheKindsRule) { EXPECT_EQ(GetParam().compare(), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Kinds, Equality,
    ::testing::Values(
        EqualityCase{"NaNEqualsNaN", [] { return VariableHolding<V::FloatVariable>(kNaN, kNaN); }, true},
        EqualityCase{"ZeroIsNotNaN", [] { return VariableHolding<V::FloatVariable>(0.0f, kNaN); }, false},
        EqualityCase{"ReferenceNaNEqualsNaN", [] { return ReferenceHolding<V::FloatReference>(kNaN, kNaN); }, true},
        EqualityCase{"ColorChannelsExact",
                     [] {
                       // The last channel is about eight float steps above 1, so a comparison with
                       // a tolerance of 0.00001 would call these colours equal and fail the row.
                       return VariableHolding<V::ColorVariable>({1, 0, 0, 1}, {1, 0, 0, 1.000001f});
                     },
                     false},
        EqualityCase{"ColorSameChannels",
                     [] {
                       return VariableHolding<V::ColorVariable>({1, 0.5f, 0, 1}, {1, 0.5f, 0, 1});
                     },
                     true},
        EqualityCase{"ColorNaNChannelEqualsNaN",
                     [] {
                       return VariableHolding<V::ColorVariable>({kNaN, 0, 0, 1}, {kNaN, 0, 0, 1});
                     },
                     true},
        EqualityCase{"NullStringsAreEqual", [] { return VariableHolding<V::StringVariable>({}, {}); }, true},
        EqualityCase{"NullIsNotEmpty", [] { return VariableHolding<V::StringVariable>({}, std::string()); }, false},
        EqualityCase{"SameText", [] { return ReferenceHolding<V::StringReference>("a", std::string("a")); }, true},
        EqualityCase{"NullTermIsNotATerm",
                     [] { return VariableHolding<V::TermVariable>({}, Haldor::Term("MENU_PLAY")); }, false},
        EqualityCase{"SameTermKey",
                     [] { return VariableHolding<V::TermVariable>(Haldor::Term("A"), Haldor::Term("A")); }, true},
        EqualityCase{"SameObject",
                     [] {
                       Engine::Ref<Engine::Object> object = Assets::Create<Testing::SampleAsset>("o");
                       return VariableHolding<V::EngineObjectVariable>(object, object);
                     },
                     true},
        EqualityCase{"TwoObjectsOfTheSameName",
                     [] {
                       // Both objects carry the name "o", which shows that identity decides and
                       // not the name.
                       return VariableHolding<V::EngineObjectVariable>(Assets::Create<Testing::SampleAsset>("o"),
                                                                       Assets::Create<Testing::SampleAsset>("o"));
                     },
                     false},
        EqualityCase{"DestroyedObjectEqualsNull",
                     [] {
                       auto* texture = Assets::Create<Engine::Texture>("t", 1, 1);
                       auto* variable = Assets::Create<V::TextureVariable>("v");
                       variable->Value(texture);
                       // The variable keeps the texture it was given; destroying it afterwards
                       // must make that held value compare equal to an empty Ref.
                       Engine::Object::Destroy(texture);
                       return variable->Equals(Engine::Ref<Engine::Texture>());
                     },
                     true}),
    [](const auto& p_info) { return p_info.param.name; });

TEST(VariableText, NullValuesPrintTheHoldersOwnText) {
  Testing::TestRuntime rt;
  auto* variable = Assets::Create<V::StringVariable>("Greeting");
  // A variable without a value prints its asset name and full type name. A reference has no asset
  // name, so further down it prints the type name alone.
  EXPECT_EQ(variable->ToString(), "Greeting (Haldor.DataAssets.Variables.StringVariable)");
  variable->Value(std::string("hello"));
  EXPECT_EQ(variable->ToString(), "hello");
  V::TermReference reference;
  EXPECT_EQ(reference.ToString(), "Haldor.DataAssets.Variables.TermReference");
  reference.Value(Haldor::Term("MENU_PLAY"));
  EXPECT_EQ(reference.ToString(), "MENU_PLAY");
  // A float prints without padding, whereas the same 0.5 inside a colour is written with three
  // decimals.
  EXPECT_EQ(V::FloatReference(0.5f).ToString(), "0.5");
  EXPECT_EQ(V::FloatReference(kNaN).ToString(), "NaN");
  EXPECT_EQ(V::BooleanReference(true).ToString(), "True");
  EXPECT_EQ(V::ColorReference(Engine::Color{1, 0.5f, 0, 1}).ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)");
}

}  // namespace
