/*
 * Tests the operator components, which compute a boolean or a number from their inputs and hand it
 * on through a linkable result. The fixture builds operators on inactive objects with a shared
 * probe as target, and activating them makes them compute for the first time. A test then feeds in
 * a value or calls Do, and reads either the result or the history recorded by the probe. The
 * history matters because the comparisons push only when their answer changes, while the minimum
 * and average operators push each time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "binding/operators/Operators.h"
#include "platform/engine/GameObject.h"
#include "tests/binding/KindCases.h"
#include "tests/support/TestRuntime.h"

namespace L = Haldor::Link;
namespace V = Haldor::DataAssets::Variables;
using Engine::Assets;
using Engine::GameObject;

namespace {

// Records every value a linkable pushes, as a target that joined the boolean and float tables.
class Probe : public Engine::Behaviour {
 public:
  // Full histories, so a push too many shows up as clearly as one that is missing.
  std::vector<bool> booleans;
  std::vector<float> floats;
};

class Operators : public ::testing::Test {
 protected:
  // The parameterised fixtures below inherit this function, so the same entries are added again
  // for each of those suites.
  static void SetUpTestSuite() {
    L::LinkableBoolean::Table().Add<Probe>(
        [](const bool& p_value, Probe& p_probe) { p_probe.booleans.push_back(p_value); });
    L::LinkableFloat::Table().Add<Probe>(
        [](const float& p_value, Probe& p_probe) { p_probe.floats.push_back(p_value); });
  }
  // An operator added to an inactive object, so that the test wires it before its first Do().
  template <class T>
  T* Make() {
    GameObject* object = GameObject::Create("operator");
    object->SetActive(false);
    objects.push_back(object);
    auto* made = object->AddComponent<T>();
    // Operators made in one test all write to the same probe, so a test with two of them may have
    // to detach one to keep the history readable.
    made->result.links = {probe};
    return made;
  }
  // Activates the operators made so far; one made later stays inactive and has to be run by
  // calling Do.
  void EnableAll() {
    for (GameObject* object : objects) object->SetActive(true);
  }

  Testing::TestRuntime rt;
  // Initialised after the runtime, which must already be live to create objects.
  Probe* probe = GameObject::Create("probe")->AddComponent<Probe>();
  std::vector<GameObject*> objects;
};

struct BetweenCase {
  std::string name;
  OperatorBetweenEnum bounds;
  int value;
  bool inside;
};
// GoogleTest finds this by the argument type and prints the case name instead of the raw bytes of
// the struct.
void PrintTo(const BetweenCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class Between : public Operators, public ::testing::WithParamInterface<BetweenCase> {};

// The range runs from 2 to 5 with the same kind of bound at both ends, so the values 2 and 5 tell
// the kinds apart: inside when inclusive, outside when exclusive.
TEST_P(Between, TestsBothBounds) {
  auto* between = Make<OperatorBetween>();
  between->comparerMin = V::IntReference(2);
  between->comparerMax = V::IntReference(5);
  between->operatorMin = GetParam().bounds;
  between->operatorMax = GetParam().bounds;
  EnableAll();
  between->Value(GetParam().value);
  EXPECT_EQ(between->result.Value(), GetParam().inside);
}

INSTANTIATE_TEST_SUITE_P(Bounds, Between,
                         ::testing::Values(BetweenCase{"InclusiveLow", OperatorBetweenEnum::Inclusive, 2, true},
                                           BetweenCase{"InclusiveHigh", OperatorBetweenEnum::Inclusive, 5, true},
                                           BetweenCase{"InclusiveAbove", OperatorBetweenEnum::Inclusive, 6, false},
                                           BetweenCase{"ExclusiveLow", OperatorBetweenEnum::Exclusive, 2, false},
                                           BetweenCase{"ExclusiveHigh", OperatorBetweenEnum::Exclusive, 5, false},
                                           BetweenCase{"ExclusiveInside", OperatorBetweenEnum::Exclusive, 3, true}),
                         [](const auto& p_info) { return p_info.param.name; });

struct CompareCase {
  std::string name;
  OperatorCompareEnum compare;
  int value;
  bool holds;
};
void PrintTo(const CompareCase& p_case, std::ostream* p_out) { *p_out << p_case.name; }

class Compare : public Operators, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Compare, ComparesWithTheComparer) {
  auto* compare = Make<OperatorCompare>();
  compare->comparer = V::IntReference(3);
  compare->Operator = GetParam().compare;
  EnableAll();
  compare->Value(GetParam().value);
  EXPECT_EQ(compare->result.Value(), GetParam().holds);
}

// Most cases use the comparer's own value 3, where the strict and the inclusive comparisons part.
// The last one casts a number that matches no listed operator; the answer is then false.
INSTANTIATE_TEST_SUITE_P(
    Operators, Compare,
    ::testing::Values(CompareCase{"GreaterOrEqualsSame", OperatorCompareEnum::GreaterOrEquals, 3, true},
                      CompareCase{"DifferentSame", OperatorCompareEnum::Different, 3, false},
                      CompareCase{"EqualsSame", OperatorCompareEnum::Equals, 3, true},
                      CompareCase{"GreaterSame", OperatorCompareEnum::Greater, 3, false},
                      CompareCase{"SmallerBelow", OperatorCompareEnum::Smaller, 2, true},
                      CompareCase{"SmallerOrEqualsAbove", OperatorCompareEnum::SmallerOrEquals, 4, false},
                      CompareCase{"Unknown", static_cast<OperatorCompareEnum>(9), 3, false}),
    [](const auto& p_info) { return p_info.param.name; });

TEST_F(Operators, ABooleanOperatorPushesChangesOnly) {
  auto* compare = Make<OperatorCompare>();
  compare->Operator = OperatorCompareEnum::Equals;
  compare->comparer = V::IntReference(1);
  EnableAll();  // 0 == 1 is false, as the result already reads: nothing pushed
  compare->Value(1);
  compare->Value(1);
  // The value 1 turned the result true and was pushed once, its repeat changed nothing, and 2
  // turns it back to false, so the probe sees true, false.
  compare->Value(2);
  EXPECT_EQ(probe->booleans, (std::vector<bool>{true, false}));
}

TEST_F(Operators, AndOverNothingIsTrueAndOrOverNothingIsFalse) {
  auto* all = Make<OrAndOperator>();
  auto* any = Make<OrAndOperator>();
  any->Operator = OperatorAndOrEnum::Or;
  // Detached from the probe, so its history holds the pushes of the other operator alone.
  any->result.links = {};
  EnableAll();
  // Activation has already pushed true, since nothing contradicts an And over no flags. The answer
  // has not changed, so this second run adds no entry.
  all->Do();
  EXPECT_EQ(probe->booleans, std::vector<bool>{true});
  EXPECT_FALSE(any->result.Value());
  auto* flag = Assets::Create<V::BooleanVariable>("Flag");
  // One constant and one variable: the Or depends on the flag alone, and its answer turns true
  // with it.
  any->booleans = {V::BooleanReference(false), V::BooleanReference(flag)};
  any->Do();
  EXPECT_FALSE(any->result.Value());
  flag->Value(true);
  any->Do();
  EXPECT_TRUE(any->result.Value());
}

TEST_F(Operators, MinMaxAndAveragePushEveryTime) {
  auto* min = Make<MinMaxOperator>();
  EnableAll();
  // With no values the minimum keeps its starting point, the largest float, and pushes that on
  // activation.
  EXPECT_EQ(probe->floats, std::vector<float>{std::numeric_limits<float>::max()});
  min->values = {V::FloatReference(2.0f), V::FloatReference(-1.0f)};
  min->Do();
  // The minimum is -1 both times, yet both runs push it, unlike the boolean operators.
  min->Do();
  EXPECT_EQ(probe->floats, (std::vector<float>{3.4028235e38f, -1.0f, -1.0f}));
  EXPECT_EQ(min->GetMax(), 2.0f);
  min->values.clear();
  // Over no values the maximum falls back to the lowest float, the negative of the largest.
  EXPECT_EQ(min->GetMax(), -3.4028235e38f);

  probe->floats.clear();
  // Made after EnableAll and never activated, so it has not run yet and the two calls to Do below
  // account for both entries.
  auto* average = Make<OperatorAverage>();
  average->values = {V::FloatReference(1.0f), V::FloatReference(2.0f)};
  average->Do();
  average->values.clear();
  average->Do();
  // Stops the test here if the count is wrong, because the next lines index into the list.
  ASSERT_EQ(probe->floats.size(), 2u);
  EXPECT_EQ(probe->floats[0], 1.5f);
  // The average of no values is NaN, which is unequal even to itself and so has to be tested with
  // isnan.
  EXPECT_TRUE(std::isnan(probe->floats[1]));
}

TEST_F(Operators, ALinkableIntDrivesTheComparisonOperators) {
  auto* compare = Make<OperatorCompare>();
  compare->Operator = OperatorCompareEnum::Greater;
  compare->comparer = V::IntReference(4);
  auto* between = Make<OperatorBetween>();
  between->comparerMin = V::IntReference(0);
  between->comparerMax = V::IntReference(3);
  EnableAll();
  L::LinkableInt level;
  level.links = {compare, between};
  // For 5 the comparison 5 > 4 holds and the range 0 to 3 does not; for 2 it is the other way
  // round. Neither value lies on a bound, so the kind of bound left unset does not matter.
  level.Value(5);
  EXPECT_TRUE(compare->result.Value());
  EXPECT_FALSE(between->result.Value());
  level.Value(2);
  EXPECT_FALSE(compare->result.Value());
  EXPECT_TRUE(between->result.Value());
}

TEST_F(Operators, IfAssignAssignsOnlyWhenTheConditionHolds) {
  auto* target = Assets::Create<V::EngineObjectVariable>("Target");
  Engine::Ref<Engine::Object> object = Assets::Create<Testing::SampleAsset>("object");
  // Wired by hand instead of with Make, because the target list sits in linkable and not in
  // result.
  GameObject* holder = GameObject::Create("if");
  holder->SetActive(false);
  auto* assign = holder->AddComponent<Haldor::OperatorIfAssign>();
  assign->engineObject = V::EngineObjectReference(object);
  assign->linkable.links = {target};
  holder->SetActive(true);
  // Activation has run with the condition left at its default, which does not hold, so the target
  // must still be empty.
  EXPECT_TRUE(target->Value().IsMissing());
  auto* condition = Assets::Create<V::BooleanVariable>("Condition");
  assign->condition = V::BooleanReference(condition);
  condition->Value(true);
  // Called directly, as a raised event would call it. The condition now reads true through the
  // variable, so the object is assigned.
  assign->OnEventRaised();
  EXPECT_EQ(target->Value(), object);
}

}  // namespace
