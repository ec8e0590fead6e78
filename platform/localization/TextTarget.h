// What a localized text writes to: the UI layer's text elements implement it, so this package
// needs none of them.
#pragma once

#include <string>

namespace Localization {

class ITextTarget {
 public:
  virtual ~ITextTarget() = default;
  virtual void SetLocalizedText(const std::string& p_text) = 0;
};

}  // namespace Localization
