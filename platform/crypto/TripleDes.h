// Triple-DES with a two-key 16-byte key (K1, K2, K1) in ECB mode with PKCS#7 padding: the cipher
// of the stored pairing list, kept because stored values must stay readable.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace Crypto {

inline constexpr std::size_t kTripleDesKeySize = 16;
inline constexpr std::size_t kTripleDesBlockSize = 8;

std::vector<std::uint8_t> TripleDesEcbEncrypt(std::span<const std::uint8_t, kTripleDesKeySize> p_key,
                                              std::span<const std::uint8_t> p_plain);

// Nothing when the length is not a whole number of blocks or the padding is wrong.
std::optional<std::vector<std::uint8_t>> TripleDesEcbDecrypt(std::span<const std::uint8_t, kTripleDesKeySize> p_key,
                                                             std::span<const std::uint8_t> p_cipher);

}  // namespace Crypto
