// The one place where the list assets of every value kind are compiled.
#include "binding/collections/Lists.h"

namespace Haldor::DataAssets::Collections {

#define HALDOR_INSTANTIATE_LIST_KIND(Stem, T)                     \
  template class DataAssetCollection<Variables::Stem##Reference>; \
  template class DataAssetList<Variables::Stem##Reference>;       \
  template class DataAssetCollection<T>;                          \
  template class DataAssetList<T>;
HALDOR_VALUE_KINDS(HALDOR_INSTANTIATE_LIST_KIND)
#undef HALDOR_INSTANTIATE_LIST_KIND

}  // namespace Haldor::DataAssets::Collections
