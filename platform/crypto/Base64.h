// Base64 text of bytes: standard alphabet, "=" padding, no line breaks. The decoder is strict:
// anything but canonical text (length a multiple of 4, padding only at the end, no white space,
// no stray bits in the last character) is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Crypto {

std::string Base64Encode(std::span<const std::uint8_t> p_bytes);
std::string Base64Encode(std::string_view p_bytes);

// The decoded bytes, or nothing when the text is not canonical Base64.
std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view p_text);

}  // namespace Crypto
