#include "platform/localization/Languages.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Text.h"

namespace Engine {

void Text::SetLocalizedText(const std::string& p_text) {
  const std::string& language = Localization::LocalizationManager::CurrentLanguage();
  if (language == Localization::Languages::SimplifiedChinese) cjkFace(CjkFace::SimplifiedChinese);
  if (language == Localization::Languages::TraditionalChinese) cjkFace(CjkFace::TraditionalChinese);
  if (language == Localization::Languages::Japanese) cjkFace(CjkFace::Japanese);
  text(p_text);
}

}  // namespace Engine
