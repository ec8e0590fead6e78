// A shared value that lives outside any scene: a data asset holding one value of kind T. Every
// holder of the asset reads and writes the same in-memory value; nothing is cached.
#pragma once

#include <string>
#include <utility>

#include "binding/variables/ValueKind.h"
#include "platform/engine/DataAsset.h"
#include "platform/engine/TypeName.h"

namespace Haldor::DataAssets::Variables {

template <class T>
class DataAssetVariable : public Engine::DataAsset {
 public:
  using ValueType = T;
  using Kind = ValueKind<T>;

  // The values of the two variables compared by the kind's equality; a missing other variable is
  // never equal.
  virtual bool Equals(const DataAssetVariable* p_other) const {
    return p_other != nullptr && Kind::Equals(Value(), p_other->Value());
  }
  virtual bool Equals(const T& p_other) const { return Kind::Equals(Value(), p_other); }
  virtual T Value() const { return value; }
  virtual void Value(T p_value) { value = std::move(p_value); }

  // The text of the value; a null value gives the asset's own text, "Name (Type)".
  virtual std::string ToString() const { return TextOr(Value(), ObjectText(*this)); }

  // Reading a variable that may be missing (unset or destroyed): T's default then, otherwise the
  // value through the virtual getter.
  static T op_Implicit(const Engine::Ref<DataAssetVariable>& p_variable) {
    const DataAssetVariable* variable = p_variable.Get();
    return variable ? variable->Value() : Kind::Default();
  }

  // The stored value, as a scene builder sets it; writing the field directly raises nothing.
  T value = Kind::Default();
};

}  // namespace Haldor::DataAssets::Variables
