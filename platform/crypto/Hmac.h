// HMAC-SHA256 in one shot into a caller's buffer, and the constant-time comparison of tags.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace Crypto {

inline constexpr std::size_t kHmacSha256Size = 32;

// Any key length is accepted (HMAC hashes long keys). Throws std::runtime_error if OpenSSL fails.
void HmacSha256(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_data,
                std::span<std::uint8_t, kHmacSha256Size> p_tag);

// True when both hold the same bytes; the time taken does not depend on where they differ.
// Different lengths compare unequal (lengths are not secret).
bool ConstantTimeEquals(std::span<const std::uint8_t> p_a, std::span<const std::uint8_t> p_b);

}  // namespace Crypto
