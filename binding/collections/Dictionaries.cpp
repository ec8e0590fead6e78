// The one place where the concrete dictionaries are compiled.
#include "binding/collections/Dictionaries.h"

namespace Haldor::DataAssets::Collections {

// Explicitly instantiating a class template emits its own members but not inherited ones, so the
// base, which holds ContainsKey and the reading Item, needs its own line beside each derived
// dictionary.
template class DataAssetDictionaryBase<int, SpriteValue, KeyValueIntSprite>;
template class DataAssetDictionary<int, SpriteValue, KeyValueIntSprite>;
template class DataAssetDictionaryBase<int, Variables::NullableTerm, KeyValueIntTerm>;
template class DataAssetDictionary<int, Variables::NullableTerm, KeyValueIntTerm>;
template class DataAssetDictionaryBase<SpriteValue, int, KeyValueSpriteInt>;
template class DataAssetDictionaryReadOnly<SpriteValue, int, KeyValueSpriteInt>;

}  // namespace Haldor::DataAssets::Collections
