// A field block embedded in components: either a constant typed in the scene or a link to a
// shared variable asset. Assigning a value in code makes it a constant from then on; it never
// writes through to the variable.
#pragma once

#include <string>
#include <utility>

#include "binding/variables/ValueKind.h"
#include "platform/engine/Object.h"
#include "platform/engine/TypeName.h"

namespace Haldor::DataAssets::Variables {

template <class TValue, class TVariable>
class DataAssetReference {
 public:
  using ValueType = TValue;
  using VariableType = TVariable;
  using Kind = ValueKind<TValue>;

  DataAssetReference() = default;
  explicit DataAssetReference(TValue p_value) : ConstantValue(std::move(p_value)) {}
  explicit DataAssetReference(TVariable* p_variable) : IsConstantValue(false), Variable(p_variable) {}
  DataAssetReference(const DataAssetReference&) = default;
  DataAssetReference& operator=(const DataAssetReference&) = default;
  DataAssetReference(DataAssetReference&&) noexcept = default;
  DataAssetReference& operator=(DataAssetReference&&) noexcept = default;
  virtual ~DataAssetReference() = default;

  // The text of the value; a null value gives the reference's own type text.
  virtual std::string ToString() const { return TextOr(Value(), Engine::FullTypeName(typeid(*this))); }

  // The constant, or the variable's value (T's default when the variable is unset or destroyed).
  virtual TValue Value() const {
    if (IsConstantValue) return ConstantValue;
    return TVariable::op_Implicit(Variable);
  }
  void Value(TValue p_value) {
    ConstantValue = std::move(p_value);
    IsConstantValue = true;
  }

  virtual bool Equals(const TValue& p_other) const { return Kind::Equals(Value(), p_other); }

  // Reading a reference that may be absent: T's default then.
  static TValue op_Implicit(const DataAssetReference* p_reference) {
    return p_reference ? p_reference->Value() : Kind::Default();
  }

  // Two references are the same binding when they read the same source: the same constant
  // (by the kind's equality) or the same variable asset.
  friend bool operator==(const DataAssetReference& p_a, const DataAssetReference& p_b) {
    if (p_a.IsConstantValue != p_b.IsConstantValue) return false;
    return p_a.IsConstantValue ? Kind::Equals(p_a.ConstantValue, p_b.ConstantValue) : p_a.Variable == p_b.Variable;
  }

  bool IsConstantValue = true;
  TValue ConstantValue = Kind::Default();
  Engine::Ref<TVariable> Variable;
};

}  // namespace Haldor::DataAssets::Variables
