// UTF-8 reading with one U+FFFD per ill-formed sequence.
#include "platform/http/Utf8.h"

#include <cstdint>

namespace Http {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence at p_at, or 0; p_consumed tells how many bytes the
// ill-formed prefix spans (at least 1), so that it is replaced as one character.
std::size_t SequenceLength(std::string_view p_bytes, std::size_t p_at, std::size_t& p_consumed) {
  const auto byte = [&](std::size_t p_i) { return static_cast<std::uint8_t>(p_bytes[p_i]); };
  const std::uint8_t lead = byte(p_at);
  p_consumed = 1;
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (p_at + i >= p_bytes.size()) return 0;
    const std::uint8_t next = byte(p_at + i);
    const std::uint8_t min = (i == 1) ? low : 0x80;
    const std::uint8_t max = (i == 1) ? high : 0xBF;
    if (next < min || next > max) return 0;
    p_consumed = i + 1;
  }
  return length;
}

}  // namespace

std::string DecodeUtf8(std::string_view p_bytes) {
  std::string out;
  out.reserve(p_bytes.size());
  std::size_t at = 0;
  while (at < p_bytes.size()) {
    std::size_t consumed = 1;
    const std::size_t length = SequenceLength(p_bytes, at, consumed);
    if (length == 0) {
      out.append(kReplacement);
      at += consumed;
    } else {
      out.append(p_bytes.substr(at, length));
      at += length;
    }
  }
  return out;
}

}  // namespace Http
