// Escaping of a form body: printable ASCII stays, except 25 characters that carry meaning in
// forms and addresses; those and every other byte become "%" and two lower-case hex digits.
// For Base64 text: "+" -> "%2b", "/" -> "%2f", "=" -> "%3d".
#pragma once

#include <string>
#include <string_view>

namespace Haldor::Companion {

std::string EscapeFormData(std::string_view p_text);

}  // namespace Haldor::Companion
