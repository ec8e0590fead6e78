#include "platform/ui/Text.h"

namespace Engine {

// The face of Han characters follows the language for every text (cjkFace()).
void Text::SetLocalizedText(const std::string& p_text) { text(p_text); }

}  // namespace Engine
