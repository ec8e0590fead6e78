/*
 * Runs the base's variant choice at start, with the SKU target as key.
 */
#include "localization/LocalizeSKU.h"

#include "app/GameGlobals.h"

void LocalizeSKU::Start() {
  std::vector<const IPair*> pairs;
  for (const PairSKU& pair : LocalizedObjects) pairs.push_back(&pair);
  UpdateLocalisation(GameGlobals::Instance().SKUTarget(), pairs);
}
