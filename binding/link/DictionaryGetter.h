// Pushes the dictionary's value for the current key through a linkable, when enabled and when
// asked. An unset dictionary pushes nothing; an absent key is the dictionary's error line and
// its default.
#pragma once

#include "binding/collections/DataAssetDictionary.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Object.h"

namespace Haldor::DataAssets::Collections {

template <class TKey, class TValue, class TKeyVariable, class TKeyReference, class TDictionary, class TKeyValue,
          class TLinkable>
class DictionaryGetter : public Engine::Behaviour {
 public:
  virtual void UpdateLinks() {
    if (const TDictionary* source = dictionary.Get()) links.Value(source->Item(key.Value()));
  }

  void OnEnable() override { UpdateLinks(); }

  Engine::Ref<TDictionary> dictionary;
  TKeyReference key;
  TLinkable links;
};

}  // namespace Haldor::DataAssets::Collections
