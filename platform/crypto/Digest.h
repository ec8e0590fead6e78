// MD5 digests (key derivation of the stored pairing list only; never for authentication).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace Crypto {

using Md5Digest = std::array<std::uint8_t, 16>;

Md5Digest Md5(std::span<const std::uint8_t> p_bytes);
Md5Digest Md5(std::string_view p_bytes);

}  // namespace Crypto
