/*
 * Turns the system language into one of the sheet's column names, which LocalizationManager takes
 * as its starting language. The returned view points at a constant with static storage, so it
 * stays valid for the whole run.
 */
#include "platform/localization/Languages.h"

namespace Localization {

std::string_view LanguageForSystem(Engine::SystemLanguage p_language) {
  using Engine::SystemLanguage;
  switch (p_language) {
    case SystemLanguage::Chinese:
    case SystemLanguage::ChineseSimplified:
      return Languages::SimplifiedChinese;
    case SystemLanguage::ChineseTraditional:
      return Languages::TraditionalChinese;
    case SystemLanguage::French:
      return Languages::French;
    case SystemLanguage::German:
      return Languages::German;
    case SystemLanguage::Italian:
      return Languages::Italian;
    case SystemLanguage::Japanese:
      return Languages::Japanese;
    case SystemLanguage::Polish:
      return Languages::Polish;
    case SystemLanguage::Spanish:
      return Languages::Spanish;
    default:
      return Languages::English;
  }
}

}  // namespace Localization
