// The kinds of target a linkable can push its value into, each with its update. A target gets
// the update of its most derived supported kind: the table keeps every type before the types it
// derives from, and a push takes the first entry the target is an instance of. The table is open:
// a later component registers its own kind with Add<TObject>(), from wherever it is defined.
#pragma once

#include <cstddef>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/Object.h"

namespace Haldor::Link {

template <class T>
class LinkTargetTable {
 public:
  using Update = std::function<void(const T&, Engine::Object&)>;

  // Registers a target kind; registering a kind again replaces its update.
  template <class TObject>
  void Add(std::function<void(const T&, TObject&)> p_update) {
    static_assert(std::is_base_of_v<Engine::Object, TObject>);
    std::erase_if(entries_, [](const Entry& p_entry) { return p_entry.type == std::type_index(typeid(TObject)); });
    Entry entry{std::type_index(typeid(TObject)), &IsInstance<TObject>, &ThrowNull<TObject>,
                [update = std::move(p_update)](const T& p_value, Engine::Object& p_target) {
                  update(p_value, dynamic_cast<TObject&>(p_target));
                },
                &CatchesAs<TObject>};
    // Before the first kind it derives from, so that the more derived kind is found first.
    auto at = entries_.begin();
    while (at != entries_.end() && !at->IsBaseOf(entry)) ++at;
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
    bool (*isInstance)(Engine::Object&) = nullptr;
    // Throws a null pointer of the kind: catching it as another kind's pointer tells, without
    // an instance, whether that other kind is one of its bases.
    void (*throwNull)() = nullptr;
    Update update;
    bool (*catchesAs)(void (*)()) = nullptr;

    bool IsBaseOf(const Entry& p_derived) const { return catchesAs(p_derived.throwNull); }
  };

  template <class TObject>
  static bool IsInstance(Engine::Object& p_target) {
    return dynamic_cast<TObject*>(&p_target) != nullptr;
  }
  template <class TObject>
  [[noreturn]] static void ThrowNull() {
    throw static_cast<TObject*>(nullptr);
  }
  template <class TObject>
  static bool CatchesAs(void (*p_thrower)()) {
    try {
      p_thrower();
    } catch (TObject*) {
      return true;
    } catch (...) {
      return false;
    }
    return false;
  }

  std::vector<Entry> entries_;
};

}  // namespace Haldor::Link
