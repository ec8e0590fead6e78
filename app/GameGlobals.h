// The product and platform targets the app runs with, readable from the first frame on.
#pragma once

#include <cstdint>

#include "app/GlobalTypes.h"

// One shared set of values with no locking; the setters store what they are given without checking
// it, and later readers see it at once.
class GameGlobals {
 public:
  static GameGlobals& Instance();

  // 0 until the setter has run.
  std::int32_t PortConnexionSearch() const { return portConnexionSearch_; }
  void PortConnexionSearch(std::int32_t p_port) { portConnexionSearch_ = p_port; }
  std::int32_t PortConnexionConsole() const { return portConnexionConsole_; }
  void PortConnexionConsole(std::int32_t p_port) { portConnexionConsole_ = p_port; }
  ::Platform PlatformTarget() const { return platformTarget_; }
  void PlatformTarget(::Platform p_platform) { platformTarget_ = p_platform; }
  ::SKU SKUTarget() const { return skuTarget_; }
  void SKUTarget(::SKU p_sku) { skuTarget_ = p_sku; }

  bool MicrophoneScene = false;

 private:
  // Private, so callers start from Instance(); hold it by reference, since a copy would miss later
  // changes.
  GameGlobals() = default;
  std::int32_t portConnexionSearch_ = 0;
  std::int32_t portConnexionConsole_ = 0;
  ::Platform platformTarget_ = ::Platform::PS4;
  ::SKU skuTarget_ = ::SKU::QX;
};
