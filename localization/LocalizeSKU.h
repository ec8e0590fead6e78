// Shows the variant of a scene object made for the app's SKU target.
#pragma once

#include <vector>

#include "localization/LocalizeObject.h"

using PairSKU = LocalizePair<SKU>;

class LocalizeSKU : public LocalizeObject<SKU> {
 public:
  std::vector<PairSKU> LocalizedObjects;

  // The target is fixed for the run, so the choice is made once.
  void Start() override;
};
