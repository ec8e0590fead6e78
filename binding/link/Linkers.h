// The typed linkers BooleanLinker, IntLinker, ..., TransformLinker; their BooleanLinkerPrevious,
// ..., TransformLinkerPrevious; and BooleanNotLinker, which pushes the negation.
#pragma once

#include "binding/link/Linkables.h"
#include "binding/link/VariableLinker.h"
#include "binding/variables/ValueKinds.h"
#include "binding/variables/Variables.h"

namespace Haldor::DataAssets::Variables {

// For Boolean this declares BooleanLinker, then BooleanLinkerPrevious on top of it. The extern
// template lines stop each including file from instantiating the bases itself, so every kind
// listed here needs its matching instantiation in Linkers.cpp or linking fails.
#define HALDOR_DECLARE_LINKER_KIND(Stem, T)                                                                \
  extern template class VariableLinker<T, Stem##Variable, Stem##Reference, Link::Linkable##Stem>;          \
  class Stem##Linker : public VariableLinker<T, Stem##Variable, Stem##Reference, Link::Linkable##Stem> {}; \
  extern template class LinkerPrevious<Stem##Linker>;                                                      \
  class Stem##LinkerPrevious : public LinkerPrevious<Stem##Linker> {};
HALDOR_VALUE_KINDS(HALDOR_DECLARE_LINKER_KIND)
#undef HALDOR_DECLARE_LINKER_KIND

class BooleanNotLinker : public BooleanLinker {
 public:
  // Only the push is negated: a reference reading true pushes false, while Value() still returns
  // true.
  void UpdateLinks() override;
};

}  // namespace Haldor::DataAssets::Variables
