// Encoding goes through OpenSSL; decoding is written out so that it can be strict (OpenSSL's
// block decoder accepts "=" in the middle of the text).
#include "platform/crypto/Base64.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>

namespace Crypto {
namespace {

constexpr std::uint8_t kInvalid = 0xFF;

constexpr std::array<std::uint8_t, 256> MakeDecodeTable() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = kInvalid;
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < alphabet.size(); ++i) {
    table[static_cast<unsigned char>(alphabet[i])] = static_cast<std::uint8_t>(i);
  }
  return table;
}

constexpr std::array<std::uint8_t, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::span<const std::uint8_t> p_bytes) {
  std::string out(4 * ((p_bytes.size() + 2) / 3), '\0');
  if (p_bytes.empty()) return out;
  // EVP_EncodeBlock takes an int length; feed it in slices that keep each call in range.
  constexpr std::size_t kSlice = std::size_t{3} * 1024 * 1024;
  std::size_t written = 0;
  for (std::size_t offset = 0; offset < p_bytes.size(); offset += kSlice) {
    const std::size_t length = std::min(kSlice, p_bytes.size() - offset);
    written += static_cast<std::size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + written),
                                                        p_bytes.data() + offset, static_cast<int>(length)));
  }
  out.resize(written);
  return out;
}

std::string Base64Encode(std::string_view p_bytes) {
  return Base64Encode(std::span(reinterpret_cast<const std::uint8_t*>(p_bytes.data()), p_bytes.size()));
}

std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view p_text) {
  if (p_text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!p_text.empty() && p_text.back() == '=') padding = (p_text[p_text.size() - 2] == '=') ? 2 : 1;
  std::vector<std::uint8_t> out;
  out.reserve(p_text.size() / 4 * 3);
  const std::size_t dataChars = p_text.size() - padding;
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataChars; ++i) {
    const std::uint8_t value = kDecode[static_cast<unsigned char>(p_text[i])];
    if (value == kInvalid) return std::nullopt;  // also "=" before the end
    accumulator = (accumulator << 6) | value;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(accumulator >> bits));
      accumulator &= (1u << bits) - 1;
    }
  }
  // What is left of the last character must be zero bits, or the text is not canonical.
  if (accumulator != 0) return std::nullopt;
  return out;
}

}  // namespace Crypto
