// Shows the variant of a scene object made for the app's platform target.
#pragma once

#include <vector>

#include "localization/LocalizeObject.h"

using PairPlatform = LocalizePair<Platform>;

class LocalizePlatform : public LocalizeObject<Platform> {
 public:
  std::vector<PairPlatform> LocalizedObjects;

  // The target is fixed for the run, so the choice is made once.
  void Start() override;
};
