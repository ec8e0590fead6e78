// The typed linkables: LinkableBoolean, LinkableInt, ..., LinkableTransform,
// LinkableTextureEmission, LinkableMaterial and LinkableAnimator. Each has its own table of target kinds, built on
// first use with the kinds known here; later components add theirs with Linkable<Stem>::Table().Add<TObject>().
#pragma once

#include "binding/link/Linkable.h"
#include "binding/variables/ValueKinds.h"
#include "platform/animation/Animator.h"
#include "platform/render/Material.h"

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

// As LinkableTexture, and a mesh renderer's emission map too.
HALDOR_DECLARE_LINKABLE(LinkableTextureEmission, ::Engine::Ref<::Engine::Texture>)
// A renderer's material.
extern template class Linkable<::Engine::Ref<::Engine::Material>>;
HALDOR_DECLARE_LINKABLE(LinkableMaterial, ::Engine::Ref<::Engine::Material>)
// An animation state machine, for the animator setters (which join its table themselves).
extern template class Linkable<::Engine::Ref<::Engine::Animator>>;
HALDOR_DECLARE_LINKABLE(LinkableAnimator, ::Engine::Ref<::Engine::Animator>)
#undef HALDOR_DECLARE_LINKABLE

}  // namespace Haldor::Link
