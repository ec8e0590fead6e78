/*
 * Switches each pair's object by its key in one pass, then the fallback, for the two key types
 * instantiated at the end.
 */
#include "localization/LocalizeObject.h"

template <class T>
void LocalizeObject<T>::UpdateLocalisation(T p_my, std::span<const IPair* const> p_LocalizedObject) {
  bool matched = false;
  for (const IPair* pair : p_LocalizedObject) {
    if (pair == nullptr) continue;
    const bool match = pair->Key() == p_my;
    // Set even when the matching pair has no object, so the default stays hidden then too.
    matched = matched || match;
    if (Engine::GameObject* value = pair->Value()) value->SetActive(match);
  }
  if (Engine::GameObject* fallback = Default.Get()) fallback->SetActive(!matched);
}

template class LocalizeObject<Platform>;
template class LocalizeObject<SKU>;
