// A typed value that pushes itself into its targets every time it is set (no comparison with the
// old value). A missing target logs a warning and the others still get the value; a target of a
// kind the linkable does not support is skipped silently.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "binding/link/LinkTargetTable.h"
#include "binding/link/PushScope.h"
#include "binding/variables/ValueKinds.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

namespace Haldor::Link {

template <class T>
class Linkable {
 public:
  Linkable() = default;
  Linkable(const Linkable&) = default;
  Linkable& operator=(const Linkable&) = default;
  virtual ~Linkable() = default;

  virtual T Value() const { return value; }
  virtual void Value(T p_value) {
    value = std::move(p_value);
    Push();
  }

  // A missing linkable reads as T's default.
  static T op_Implicit(const Linkable* p_linkable) { return p_linkable ? p_linkable->Value() : T{}; }

  T value{};
  std::vector<Engine::Ref<Engine::Object>> links;

 protected:
  // The target kinds of the concrete linkable.
  virtual const LinkTargetTable<T>& Targets() const = 0;

 private:
  void Push() const {
    const PushScope scope;
    if (!scope.Entered()) {
      if (scope.ReachedBound()) {
        Engine::Log::Error("Linkable: pushing the value " + DataAssets::Variables::ItemText(value) + " went " +
                           std::to_string(PushScope::kMaxDepth) +
                           " linkables deep: its targets form a loop; the whole push is cut.");
      }
      return;
    }
    const LinkTargetTable<T>& targets = Targets();
    // By index: an update may change this list (a target that re-wires its source), and the
    // walk must stay within it.
    for (std::size_t index = 0; index < links.size() && !PushScope::Cut(); ++index) {
      Engine::Object* target = links[index].Get();
      if (target == nullptr) {
        Engine::Log::Warning(
            "Linkable Warning a link element list is null, a reference is missing to apply the value " +
            DataAssets::Variables::ItemText(value) + ".");
        continue;
      }
      if (const auto* update = targets.Find(*target)) (*update)(value, *target);
    }
  }
};

}  // namespace Haldor::Link

namespace Haldor::Link {

// Makes TObject a target kind of TLinkable on the first call. A component calls it from its
// constructor: a target that exists has joined the table before anything can push into it, and
// the link library needs to know nothing of the components above it.
template <class TLinkable, class TObject, class F>
void JoinTargets(F p_update) {
  static const bool joined = [&] {
    TLinkable::Table().template Add<TObject>(std::move(p_update));
    return true;
  }();
  (void)joined;
}

}  // namespace Haldor::Link
