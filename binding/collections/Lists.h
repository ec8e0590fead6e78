// The typed list assets: BooleanList, IntList, ..., TransformList hold references (each entry a
// constant or a shared variable); BooleanRawList, ..., TransformRawList hold plain values.
#pragma once

#include "binding/collections/DataAssetCollection.h"
#include "binding/variables/ValueKinds.h"
#include "binding/variables/Variables.h"

namespace Haldor::DataAssets::Collections {

#define HALDOR_DECLARE_LIST_KIND(Stem, T)                                 \
  extern template class DataAssetList<Variables::Stem##Reference>;        \
  class Stem##List : public DataAssetList<Variables::Stem##Reference> {}; \
  extern template class DataAssetList<T>;                                 \
  class Stem##RawList : public DataAssetList<T> {};
HALDOR_VALUE_KINDS(HALDOR_DECLARE_LIST_KIND)
#undef HALDOR_DECLARE_LIST_KIND

}  // namespace Haldor::DataAssets::Collections
