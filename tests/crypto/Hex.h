// Hex text <-> bytes for known-answer tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Testing {

// The bound i + 1 < size() avoids unsigned wrap-around on empty text, which gives no bytes.
inline std::vector<std::uint8_t> FromHex(std::string_view p_hex) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i + 1 < p_hex.size(); i += 2) {
    out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p_hex.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

template <class Bytes>
std::string ToHex(const Bytes& p_bytes) {
  // Digits are lower case, so expected strings must be too. The cast precedes the shift to keep a
  // signed element from giving a negative index: 0xab picks entries 10 and 11, "ab".
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const auto byte : p_bytes) {
    out.push_back(kDigits[static_cast<std::uint8_t>(byte) >> 4]);
    out.push_back(kDigits[static_cast<std::uint8_t>(byte) & 0x0F]);
  }
  return out;
}

inline std::vector<std::uint8_t> Bytes(std::string_view p_text) { return {p_text.begin(), p_text.end()}; }

}  // namespace Testing
