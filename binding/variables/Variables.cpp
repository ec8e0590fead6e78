// The one place where the variables and references of every value kind are compiled.
#include "binding/variables/Variables.h"

namespace Haldor::DataAssets::Variables {

#define HALDOR_INSTANTIATE_VARIABLE_KIND(Stem, T) \
  template class DataAssetVariable<T>;            \
  template class DataAssetReference<T, Stem##Variable>;
HALDOR_VALUE_KINDS(HALDOR_INSTANTIATE_VARIABLE_KIND)
#undef HALDOR_INSTANTIATE_VARIABLE_KIND

}  // namespace Haldor::DataAssets::Variables
