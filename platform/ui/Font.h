// A font family by name, as a Text refers to it ("Inter"); the backend maps it to files.
#pragma once

#include <string>

#include "platform/engine/DataAsset.h"
#include "platform/ui/TextMetrics.h"

namespace Engine {

class Font : public DataAsset {
 public:
  explicit Font(std::string p_family = kUiFontFamily) : family_(std::move(p_family)) {}
  const std::string& family() const { return family_; }

 private:
  std::string family_;
};

}  // namespace Engine
