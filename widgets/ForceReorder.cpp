/*
 * Walks the list from front to back and moves just the entries that are out of place.
 */
#include "widgets/ForceReorder.h"

#include <string>

#include "platform/engine/Log.h"

void ForceReorder::ReOrderPlayers() {
  for (std::size_t i = 0; i < transformOrder.size(); ++i) {
    Engine::Transform* entry = transformOrder[i].Get();
    if (!entry) continue;
    const int expected = static_cast<int>(i);
    const int current = entry->GetSiblingIndex();
    if (current == expected) continue;
    Engine::Log::Warning("QXNEW-532 : Reorder " + entry->name() + " is in position " + std::to_string(current) +
                         ", must be in position " + std::to_string(expected));
    // With no gaps or duplicates in the list, the entry comes from a later slot, so those already
    // placed stay put.
    entry->SetSiblingIndex(expected);
  }
}
