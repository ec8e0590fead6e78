#include "platform/engine/PrintableText.h"

#include <algorithm>
#include <cstdint>

#include "platform/engine/Utf8.h"

namespace Engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

bool IsControl(char32_t p_point) {
  return p_point < 0x20 || (p_point >= 0x7F && p_point <= 0x9F) || p_point == 0x2028 || p_point == 0x2029 ||
         (p_point >= 0x202A && p_point <= 0x202E) || (p_point >= 0x2066 && p_point <= 0x2069);
}

// What a screen must not draw: besides the controls, the zero-width characters and marks and
// the byte-order mark, which hide or reorder what is drawn around the text.
bool IsHiddenOnScreen(char32_t p_point) {
  return IsControl(p_point) || (p_point >= 0x200B && p_point <= 0x200F) || p_point == 0xFEFF;
}

// What one code point (or one stray byte) is printed as.
std::string Escaped(char32_t p_point, bool p_strayByte) {
  if (p_strayByte) return {'\\', 'x', kHex[(p_point >> 4) & 0xF], kHex[p_point & 0xF]};
  switch (p_point) {
    case '\n':
      return "\\n";
    case '\r':
      return "\\r";
    case '\t':
      return "\\t";
    default:
      break;
  }
  if (p_point < 0x80) return {'\\', 'x', kHex[(p_point >> 4) & 0xF], kHex[p_point & 0xF]};
  std::string out = "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(p_point >> shift) & 0xF];
  return out;
}

}  // namespace

std::string PrintableText(std::string_view p_text, std::size_t p_maxChars) {
  std::string out;
  out.reserve(std::min(p_text.size(), p_maxChars) + 16);
  std::size_t chars = 0;
  std::size_t at = 0;
  while (at < p_text.size()) {
    // A byte that is not part of a well-formed character is escaped alone.
    const Utf8Char read = ReadUtf8(p_text, at);
    const std::size_t length = read.wellFormed ? read.length : 0;
    const char32_t point = read.point;
    std::string piece;
    bool kept = false;
    if (length == 0) {
      piece = Escaped(static_cast<std::uint8_t>(p_text[at]), true);
    } else if (point == '\\') {
      piece = "\\\\";
    } else if (IsControl(point)) {
      piece = Escaped(point, false);
    } else {
      piece.assign(p_text.substr(at, length));
      kept = true;
    }
    // An escape counts as the characters it prints; it is never cut in two.
    const std::size_t width = kept ? 1 : piece.size();
    if (chars + width > p_maxChars) break;
    out += piece;
    chars += width;
    at += length == 0 ? 1 : length;
  }
  if (at < p_text.size()) out += "…[+" + std::to_string(p_text.size() - at) + " bytes]";
  return out;
}

std::string DisplayText(std::string_view p_text, std::size_t p_maxChars, bool p_trimSpaces) {
  std::string out;
  std::size_t chars = 0;
  bool cut = false;
  for (std::size_t at = 0; at < p_text.size();) {
    const Utf8Char read = ReadUtf8(p_text, at);
    if (!read.wellFormed) {
      at += read.length;  // not UTF-8: left out
      continue;
    }
    const std::size_t length = read.length;
    const char32_t point = read.point;
    const std::string_view piece = p_text.substr(at, length);
    at += length;
    if (IsHiddenOnScreen(point) || (p_trimSpaces && point == ' ' && chars == 0)) continue;
    if (chars == p_maxChars) {
      cut = true;
      break;
    }
    out += piece;
    ++chars;
  }
  if (p_trimSpaces) {
    while (!out.empty() && out.back() == ' ') out.pop_back();
  }
  if (cut) out += "\xE2\x80\xA6";  // …
  return out;
}

}  // namespace Engine
