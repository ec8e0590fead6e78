// Shows the children of its object that are named for the selected console (or for the SKU),
// and decides again every time the object becomes active, so it follows a console picked later.
#pragma once

#include <cstdint>

#include "platform/engine/Behaviour.h"

enum class LocalizationType : std::int32_t { Platform = 0, Sku = 1 };

class LocalizedObject : public Engine::Behaviour {
 public:
  LocalizationType localizationType = LocalizationType::Platform;

  void OnEnable() override;
};
