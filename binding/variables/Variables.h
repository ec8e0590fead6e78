// The typed variables and references of the ten value kinds: BooleanVariable, IntVariable, ...,
// TransformVariable, and BooleanReference, ..., TransformReference. Each is an empty subclass
// that only fixes the value type; the behaviour is DataAssetVariable's and DataAssetReference's.
#pragma once

#include "binding/variables/DataAssetReference.h"
#include "binding/variables/DataAssetVariable.h"
#include "binding/variables/ValueKinds.h"

namespace Haldor::DataAssets::Variables {

#define HALDOR_DECLARE_VARIABLE_KIND(Stem, T)                            \
  extern template class DataAssetVariable<T>;                            \
  class Stem##Variable : public DataAssetVariable<T> {};                 \
  extern template class DataAssetReference<T, Stem##Variable>;           \
  class Stem##Reference : public DataAssetReference<T, Stem##Variable> { \
   public:                                                               \
    using DataAssetReference<T, Stem##Variable>::DataAssetReference;     \
    Stem##Reference() = default;                                         \
  };
HALDOR_VALUE_KINDS(HALDOR_DECLARE_VARIABLE_KIND)
#undef HALDOR_DECLARE_VARIABLE_KIND

}  // namespace Haldor::DataAssets::Variables
