// Data assets: shared objects that are not in any scene (variables, events, lists,
// configuration). The registry owns them for the life of the runtime.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"

namespace Engine {

class DataAsset : public Object {
 protected:
  void DestroyNow() override;
};

class Assets {
 public:
  template <class T, class... A>
  static T* Create(std::string p_name, A&&... p_args) {
    static_assert(std::is_base_of_v<DataAsset, T>);
    auto asset = std::make_unique<T>(std::forward<A>(p_args)...);
    asset->name(std::move(p_name));
    T* raw = asset.get();
    return Add(std::move(asset)) ? raw : nullptr;
  }
  // The first asset of type T and that name, or nullptr.
  template <class T>
  static T* Find(const std::string& p_name) {
    for (DataAsset* asset : All()) {
      if (auto* found = dynamic_cast<T*>(asset); found && found->name() == p_name) return found;
    }
    return nullptr;
  }
  template <class T>
  static std::vector<T*> FindAll() {
    std::vector<T*> out;
    for (DataAsset* asset : All()) {
      if (auto* found = dynamic_cast<T*>(asset)) out.push_back(found);
    }
    return out;
  }
  static std::vector<DataAsset*> All();

 private:
  // False (and the asset dropped) when no runtime is there to own it.
  static bool Add(std::unique_ptr<DataAsset> p_asset);
};

}  // namespace Engine
