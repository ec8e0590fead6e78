#include "platform/engine/PrintableText.h"

#include <algorithm>
#include <cstdint>

namespace Engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the valid UTF-8 sequence at p_at and its code point; 0 when the bytes there are not
// one (overlong forms, surrogates and values above U+10FFFF are not valid).
std::size_t DecodeUtf8(std::string_view p_text, std::size_t p_at, char32_t& p_point) {
  const auto byte = [&](std::size_t p_i) { return static_cast<std::uint8_t>(p_text[p_at + p_i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t point = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    p_point = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2, point = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, point = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, point = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (p_at + length > p_text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    point = (point << 6) | (byte(i) & 0x3F);
  }
  if (point < lowest || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
  p_point = point;
  return length;
}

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
    char32_t point = 0;
    const std::size_t length = DecodeUtf8(p_text, at, point);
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
    char32_t point = 0;
    const std::size_t length = DecodeUtf8(p_text, at, point);
    if (length == 0) {
      ++at;  // not UTF-8: left out
      continue;
    }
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
