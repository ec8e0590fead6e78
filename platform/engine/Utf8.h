// The one UTF-8 reader of the code (ICU's U8_NEXT underneath): what a text's bytes are, one
// character at a time. Overlong forms, surrogates, values above U+10FFFF and sequences cut short
// are not well-formed.
#pragma once

#include <cstddef>
#include <string_view>

namespace Engine {

struct Utf8Char {
  char32_t point = 0;      // the code point; 0 when not well-formed
  std::size_t length = 0;  // the bytes read: the character, or the ill-formed prefix (at least 1)
  bool wellFormed = false;
};

// The character at p_at (p_at < p_text.size()). An ill-formed sequence spans its longest prefix
// that could begin a character, as Unicode recommends for replacing it with one U+FFFD.
Utf8Char ReadUtf8(std::string_view p_text, std::size_t p_at);

// Whether every byte of p_text belongs to a well-formed character.
bool IsUtf8(std::string_view p_text);

}  // namespace Engine
