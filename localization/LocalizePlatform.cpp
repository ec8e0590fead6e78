/*
 * At start, passes pointers to its stored pairs to the base, which picks by platform.
 */
#include "localization/LocalizePlatform.h"

#include "app/GameGlobals.h"

void LocalizePlatform::Start() {
  std::vector<const IPair*> pairs;
  for (const PairPlatform& pair : LocalizedObjects) pairs.push_back(&pair);
  UpdateLocalisation(GameGlobals::Instance().PlatformTarget(), pairs);
}
