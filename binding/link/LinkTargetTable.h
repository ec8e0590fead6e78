// The kinds of target a linkable can push its value into, each with its update. A target gets
// the update of its most derived supported kind: the table keeps every kind before the kinds it
// derives from, and a push takes the first entry the target is an instance of. The table is open:
// a later component registers its own kind with Add<TObject>(), from wherever it is defined.
#pragma once

#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {
class Component;
class Behaviour;
class DataAsset;
class Graphic;
class Renderer;
}  // namespace Engine

namespace Haldor::Link {

// The engine classes that target kinds share as bases. A kind's rank is the number of them it
// derives from (itself left out), so a kind ranks above every listed kind it derives from and is
// tried before it. A new class that registered kinds derive from belongs in this list: left out,
// it would rank level with them and keep its place in the order of registration.
template <class... TBases>
struct BaseKinds {
  template <class TObject>
  static constexpr int RankOf() {
    return (0 + ... + ((std::is_base_of_v<TBases, TObject> && !std::is_same_v<TBases, TObject>) ? 1 : 0));
  }
};
using TargetBaseKinds = BaseKinds<Engine::Object, Engine::Component, Engine::Behaviour, Engine::DataAsset,
                                  Engine::Graphic, Engine::Renderer>;

template <class T>
class LinkTargetTable {
 public:
  using Update = std::function<void(const T&, Engine::Object&)>;

  // Registers a target kind; registering a kind again replaces its update.
  template <class TObject>
  void Add(std::function<void(const T&, TObject&)> p_update) {
    static_assert(std::is_base_of_v<Engine::Object, TObject>);
    std::erase_if(entries_, [](const Entry& p_entry) { return p_entry.type == std::type_index(typeid(TObject)); });
    Entry entry{std::type_index(typeid(TObject)), TargetBaseKinds::RankOf<TObject>(), &IsInstance<TObject>,
                [update = std::move(p_update)](const T& p_value, Engine::Object& p_target) {
                  update(p_value, dynamic_cast<TObject&>(p_target));
                }};
    // After the kinds of its rank or above, so that a more derived kind is found first.
    auto at = entries_.begin();
    while (at != entries_.end() && at->rank >= entry.rank) ++at;
    entries_.insert(at, std::move(entry));
  }

  // The update of the target's most derived supported kind, or nullptr.
  const Update* Find(Engine::Object& p_target) const {
    for (const Entry& entry : entries_) {
      if (entry.isInstance(p_target)) return &entry.update;
    }
    return nullptr;
  }

  std::size_t Size() const { return entries_.size(); }

 private:
  struct Entry {
    std::type_index type = typeid(void);
    int rank = 0;
    bool (*isInstance)(Engine::Object&) = nullptr;
    Update update;
  };

  template <class TObject>
  static bool IsInstance(Engine::Object& p_target) {
    return dynamic_cast<TObject*>(&p_target) != nullptr;
  }

  std::vector<Entry> entries_;
};

}  // namespace Haldor::Link
