// Components that compute a value from references and push it through a linkable.
#pragma once

#include <vector>

#include "binding/events/Job.h"
#include "binding/link/Linkables.h"
#include "binding/operators/BindingOperator.h"
#include "binding/variables/Variables.h"

enum class OperatorMinMax : int { Min = 0, Max = 1 };
enum class OperatorBetweenEnum : int { Inclusive = 0, Exclusive = 1 };
enum class OperatorCompareEnum : int {
  Different = 0,
  Equals = 1,
  Greater = 2,
  GreaterOrEquals = 3,
  Smaller = 4,
  SmallerOrEquals = 5
};
enum class OperatorAndOrEnum : int { And = 0, Or = 1 };

// The field the scenes call `operator` is `Operator` here (`operator` is a C++ keyword).

class MinMaxOperator : public BindingOperator {
 public:
  // Pushes the minimum or the maximum; any other operator value does nothing.
  void Do() override;
  // Over no values: the float's highest value, and its lowest.
  float GetMin() const;
  float GetMax() const;

  OperatorMinMax Operator = OperatorMinMax::Min;
  std::vector<Haldor::DataAssets::Variables::FloatReference> values;
  Haldor::Link::LinkableFloat result;
};

class OperatorAverage : public BindingOperator {
 public:
  // The mean, pushed every time; NaN over no values.
  void Do() override;

  std::vector<Haldor::DataAssets::Variables::FloatReference> values;
  Haldor::Link::LinkableFloat result;
};

// What the two comparison operators share: an integer value that a LinkableInt writes through
// Value (which makes it a constant and recomputes), and a boolean result.
class IntComparisonOperator : public BindingOperator {
 public:
  IntComparisonOperator();
  int Value() const { return value.Value(); }
  void Value(int p_value);

  Haldor::DataAssets::Variables::IntReference value;
  Haldor::Link::LinkableBoolean result;
};

// Whether value lies between two bounds, each inclusive or exclusive.
class OperatorBetween : public IntComparisonOperator {
 public:
  void Do() override;

  OperatorBetweenEnum operatorMin = OperatorBetweenEnum::Inclusive;
  Haldor::DataAssets::Variables::IntReference comparerMin;
  OperatorBetweenEnum operatorMax = OperatorBetweenEnum::Inclusive;
  Haldor::DataAssets::Variables::IntReference comparerMax;
};

// value compared with comparer; any other operator value gives false.
class OperatorCompare : public IntComparisonOperator {
 public:
  void Do() override;

  OperatorCompareEnum Operator = OperatorCompareEnum::Different;
  Haldor::DataAssets::Variables::IntReference comparer;
};

// And: every boolean true (true over none). Or: any true (false over none). Other: false.
class OrAndOperator : public BindingOperator {
 public:
  void Do() override;

  OperatorAndOrEnum Operator = OperatorAndOrEnum::And;
  std::vector<Haldor::DataAssets::Variables::BooleanReference> booleans;
  Haldor::Link::LinkableBoolean result;
};

namespace Haldor {

// Assigns the object when the condition reads true; as a job, also when an event raises it.
class OperatorIfAssign : public Job {
 public:
  void Do() override;
  void OnEnable() override { Do(); }

  DataAssets::Variables::BooleanReference condition;
  DataAssets::Variables::EngineObjectReference engineObject;
  Link::LinkableEngineObject linkable;
};

}  // namespace Haldor
