// The concrete id/value dictionaries the screens use.
#pragma once

#include "binding/collections/DataAssetDictionary.h"
#include "binding/collections/IdValue.h"
#include "binding/variables/ValueKinds.h"

namespace Haldor::DataAssets::Collections {

using SpriteValue = Engine::Ref<Engine::Sprite>;

using KeyValueIntSprite = IdValue<int, SpriteValue>;
using KeyValueIntTerm = IdValue<int, Variables::NullableTerm>;
using KeyValueSpriteInt = IdValue<SpriteValue, int>;

// Extern declarations leave these instantiations to Dictionaries.cpp, so a pair declared here
// needs its matching pair there, or linking can fail.
extern template class DataAssetDictionaryBase<int, SpriteValue, KeyValueIntSprite>;
extern template class DataAssetDictionary<int, SpriteValue, KeyValueIntSprite>;
// Item(key, value) only replaces the sprite of an id already listed; new entries go in through the
// inherited Add, which accepts a repeated id.
class SpriteByIntDictionary : public DataAssetDictionary<int, SpriteValue, KeyValueIntSprite> {};

extern template class DataAssetDictionaryBase<int, Variables::NullableTerm, KeyValueIntTerm>;
extern template class DataAssetDictionary<int, Variables::NullableTerm, KeyValueIntTerm>;
class TermByIntDictionary : public DataAssetDictionary<int, Variables::NullableTerm, KeyValueIntTerm> {};

extern template class DataAssetDictionaryBase<SpriteValue, int, KeyValueSpriteInt>;
extern template class DataAssetDictionaryReadOnly<SpriteValue, int, KeyValueSpriteInt>;
// An absent sprite reads as 0, just like an entry storing 0; only ContainsKey tells them apart.
class IntBySpriteDictionary : public DataAssetDictionaryReadOnly<SpriteValue, int, KeyValueSpriteInt> {};

}  // namespace Haldor::DataAssets::Collections
