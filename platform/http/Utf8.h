// Bytes read as UTF-8 text: valid text passes unchanged, each ill-formed sequence becomes one
// U+FFFD, as a platform's UTF-8 decoder would give it.
#pragma once

#include <string>
#include <string_view>

namespace Http {

std::string DecodeUtf8(std::string_view p_bytes);

}  // namespace Http
