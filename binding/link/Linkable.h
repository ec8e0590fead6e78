// A typed value that pushes itself into its targets every time it is set (no comparison with the
// old value). A missing target logs a warning and the others still get the value; a target of a
// kind the linkable does not support is skipped silently.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "binding/link/LinkTargetTable.h"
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
    const LinkTargetTable<T>& targets = Targets();
    for (const auto& link : links) {
      Engine::Object* target = link.Get();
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
