#include "localization/Term.h"

#include "platform/localization/LocalizationManager.h"

namespace Haldor {

std::string Term::Localized() const {
  // Right-to-left text fixed for the renderer, lines never wrapped here, digits left alone.
  Localization::TranslationOptions options;
  options.fixForRTL = true;
  options.maxLineLengthForRTL = 0;
  options.ignoreRTLnumbers = true;
  return Localization::LocalizationManager::GetTranslation(Value, options);
}

}  // namespace Haldor
