/*
 * Do reads the references afresh on each run and writes what it computes to a linkable. Boolean
 * results pass through PushIfChanged, while float results are written on every run. The two
 * integer comparisons also rerun whenever their value is set through IntComparisonOperator::Value.
 */
#include "binding/operators/Operators.h"

#include <algorithm>
#include <limits>

void PushIfChanged(Haldor::Link::LinkableBoolean& p_result, bool p_value) {
  if (p_result.Value() != p_value) p_result.Value(p_value);
}

void MinMaxOperator::Do() {
  switch (Operator) {
    case OperatorMinMax::Min:
      result.Value(GetMin());
      break;
    case OperatorMinMax::Max:
      result.Value(GetMax());
      break;
  }
}

float MinMaxOperator::GetMin() const {
  float min = std::numeric_limits<float>::max();
  // A NaN never replaces min, because std::min keeps its first argument when the comparison is
  // false: NaN and 2 give 2.
  for (const auto& reference : values) min = std::min(min, reference.Value());
  return min;
}

float MinMaxOperator::GetMax() const {
  // lowest() is the most negative float; min() is a tiny positive one and would win over -3 and
  // -1.
  float max = std::numeric_limits<float>::lowest();
  for (const auto& reference : values) max = std::max(max, reference.Value());
  return max;
}

void OperatorAverage::Do() {
  float sum = 0.0f;
  for (const auto& reference : values) sum += reference.Value();
  const auto count = static_cast<float>(values.size());
  result.Value(values.empty() ? std::numeric_limits<float>::quiet_NaN() : sum / count);
}

IntComparisonOperator::IntComparisonOperator() {
  Haldor::Link::JoinTargets<Haldor::Link::LinkableInt, IntComparisonOperator>(
      [](const int& p_value, IntComparisonOperator& p_target) { p_target.Value(p_value); });
}

void IntComparisonOperator::Value(int p_value) {
  // Stored before Do runs, because Do reads value back; the other order would publish the answer
  // for the previous number.
  value.Value(p_value);
  Do();
}

void OperatorBetween::Do() {
  const int current = value.Value();
  // With bounds 5 (Inclusive) and 10 (Exclusive), 5 gives true and 10 gives false. If the minimum
  // exceeds the maximum, no value passes.
  const bool aboveMin =
      operatorMin == OperatorBetweenEnum::Inclusive ? current >= comparerMin.Value() : current > comparerMin.Value();
  const bool belowMax =
      operatorMax == OperatorBetweenEnum::Inclusive ? current <= comparerMax.Value() : current < comparerMax.Value();
  PushIfChanged(result, aboveMin && belowMax);
}

void OperatorCompare::Do() {
  const int a = value.Value();
  const int b = comparer.Value();
  bool holds = false;
  switch (Operator) {
    case OperatorCompareEnum::Different:
      holds = a != b;
      break;
    case OperatorCompareEnum::Equals:
      holds = a == b;
      break;
    case OperatorCompareEnum::Greater:
      holds = a > b;
      break;
    case OperatorCompareEnum::GreaterOrEquals:
      holds = a >= b;
      break;
    case OperatorCompareEnum::Smaller:
      holds = a < b;
      break;
    case OperatorCompareEnum::SmallerOrEquals:
      holds = a <= b;
      break;
  }
  PushIfChanged(result, holds);
}

void OrAndOperator::Do() {
  const auto isTrue = [](const Haldor::DataAssets::Variables::BooleanReference& p_reference) {
    return p_reference.Value();
  };
  bool holds = false;
  switch (Operator) {
    case OperatorAndOrEnum::And:
      holds = std::all_of(booleans.begin(), booleans.end(), isTrue);
      break;
    case OperatorAndOrEnum::Or:
      holds = std::any_of(booleans.begin(), booleans.end(), isTrue);
      break;
  }
  PushIfChanged(result, holds);
}

namespace Haldor {

void OperatorIfAssign::Do() {
  // On false nothing is written, so the linkable keeps whatever it was last given.
  if (condition.Value()) linkable.Value(engineObject.Value());
}

}  // namespace Haldor
