// The one place where the linkers of every value kind are compiled.
#include "binding/link/Linkers.h"

namespace Haldor::DataAssets::Variables {

#define HALDOR_INSTANTIATE_LINKER_KIND(Stem, T)                                            \
  template class VariableLinker<T, Stem##Variable, Stem##Reference, Link::Linkable##Stem>; \
  template class LinkerPrevious<Stem##Linker>;
HALDOR_VALUE_KINDS(HALDOR_INSTANTIATE_LINKER_KIND)
#undef HALDOR_INSTANTIATE_LINKER_KIND

void BooleanNotLinker::UpdateLinks() { links.Value(!value.Value()); }

}  // namespace Haldor::DataAssets::Variables
