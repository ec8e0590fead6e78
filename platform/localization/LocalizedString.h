// A term held as data whose text form is its translation in the current language.
#pragma once

#include <string>

#include "platform/localization/LocalizationManager.h"

namespace Localization {

struct LocalizedString {
  std::string mTerm;

  std::string ToString() const { return mTerm.empty() ? std::string() : LocalizationManager::GetTranslation(mTerm); }
  bool IsEmpty() const { return mTerm.empty(); }
};

}  // namespace Localization
