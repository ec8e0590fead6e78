/*
 * Manages the list of data assets that the current Runtime owns: adding, listing and destroying
 * them.
 */
#include "platform/engine/DataAsset.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneRevision.h"

namespace Engine {

void DataAsset::DestroyNow() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return;
  // A sprite or font that goes missing changes what the layout measures.
  MarkSceneChanged();
  auto& assets = runtime->assets();
  // Matched by address, since assets may share a name.
  auto it = std::find_if(assets.begin(), assets.end(), [&](const auto& p_owned) { return p_owned.get() == this; });
  if (it != assets.end()) assets.erase(it);  // frees this asset
}

// Returns a copy of the list as plain pointers; the runtime keeps ownership, so a pointer dangles
// once its asset is destroyed.
std::vector<DataAsset*> Assets::All() {
  std::vector<DataAsset*> out;
  if (Runtime* runtime = Runtime::Current()) {
    for (const auto& asset : runtime->assets()) out.push_back(asset.get());
  }
  return out;
}

bool Assets::Add(std::unique_ptr<DataAsset> p_asset) {
  Runtime* runtime = Runtime::Current();
  if (!runtime) {
    Log::Error("Data asset '" + p_asset->name() + "' created without a running engine.");
    return false;
  }
  // Appending keeps creation order, which decides the asset Find returns among equal names.
  runtime->assets().push_back(std::move(p_asset));
  return true;
}

}  // namespace Engine
