// A component that reads a reference (a constant or a shared variable) and pushes its value
// through a linkable: when enabled, and whenever asked (UpdateLinks, or Value set). It does not
// watch its variable; in the scenes a listener of the variable's change event calls UpdateLinks.
#pragma once

#include <utility>

#include "platform/engine/Behaviour.h"

namespace Haldor::DataAssets::Variables {

template <class TValue, class TVariable, class TReference, class TLinkable>
class VariableLinker : public Engine::Behaviour {
 public:
  using ValueType = TValue;
  using LinkableType = TLinkable;

  TValue Value() const { return value.Value(); }
  // Makes the reference a constant, then pushes it.
  void Value(TValue p_value) {
    value.Value(std::move(p_value));
    UpdateLinks();
  }

  virtual void UpdateLinks() { links.Value(value.Value()); }

  void OnEnable() override { UpdateLinks(); }

  TReference value;
  TLinkable links;
};

// Also shows the value pushed the time before through previousLinks.
template <class TLinker>
class LinkerPrevious : public TLinker {
 public:
  void UpdateLinks() override {
    previousLinks.Value(this->links.Value());
    TLinker::UpdateLinks();
  }

  typename TLinker::LinkableType previousLinks;
};

}  // namespace Haldor::DataAssets::Variables
