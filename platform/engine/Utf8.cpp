#include "platform/engine/Utf8.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace Engine {

Utf8Char ReadUtf8(std::string_view p_text, std::size_t p_at) {
  // At most one character's bytes, so that ICU's 32-bit index never overflows on a long text.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(p_text.data() + p_at);  // NOLINT: ICU reads bytes
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(p_text.size() - p_at, 4));
  std::int32_t read = 0;
  UChar32 point = 0;
  U8_NEXT(bytes, read, length, point);
  if (point < 0) return Utf8Char{0, static_cast<std::size_t>(read), false};
  return Utf8Char{static_cast<char32_t>(point), static_cast<std::size_t>(read), true};
}

bool IsUtf8(std::string_view p_text) {
  for (std::size_t at = 0; at < p_text.size();) {
    const Utf8Char next = ReadUtf8(p_text, at);
    if (!next.wellFormed) return false;
    at += next.length;
  }
  return true;
}

}  // namespace Engine
