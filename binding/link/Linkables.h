// The typed linkables: LinkableBoolean, LinkableInt, ..., LinkableTransform, and
// LinkableTextureEmission. Each has its own table of target kinds, built on first use with the
// kinds known here; later components add theirs with Linkable<Stem>::Table().Add<TObject>().
#pragma once

#include "binding/link/Linkable.h"
#include "binding/variables/ValueKinds.h"

namespace Haldor::Link {

// NOLINTBEGIN(bugprone-macro-parentheses): Name is a class name, T a template argument
#define HALDOR_DECLARE_LINKABLE(Name, T)                                   \
  class Name : public Linkable<T> {                                        \
   public:                                                                 \
    static LinkTargetTable<T>& Table();                                    \
                                                                           \
   protected:                                                              \
    const LinkTargetTable<T>& Targets() const override { return Table(); } \
  };
// NOLINTEND(bugprone-macro-parentheses)
#define HALDOR_DECLARE_LINKABLE_KIND(Stem, T) \
  extern template class Linkable<T>;          \
  HALDOR_DECLARE_LINKABLE(Linkable##Stem, T)
HALDOR_VALUE_KINDS(HALDOR_DECLARE_LINKABLE_KIND)
#undef HALDOR_DECLARE_LINKABLE_KIND

// As LinkableTexture, and a mesh renderer's emission map too once renderers exist.
HALDOR_DECLARE_LINKABLE(LinkableTextureEmission, ::Engine::Ref<::Engine::Texture>)
#undef HALDOR_DECLARE_LINKABLE

}  // namespace Haldor::Link
