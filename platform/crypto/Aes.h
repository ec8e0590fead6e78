// AES-256-CBC with PKCS#7 padding, writing into buffers the caller owns, so that sealing an audio
// frame allocates nothing. Authenticate before decrypting: CBC with a wrong key can still pass
// the padding check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace Crypto {

inline constexpr std::size_t kAes256KeySize = 32;
inline constexpr std::size_t kAesBlockSize = 16;

// Length of the ciphertext of p_plainSize bytes: a whole block of padding when already aligned.
constexpr std::size_t Aes256CbcCipherSize(std::size_t p_plainSize) {
  return (p_plainSize / kAesBlockSize + 1) * kAesBlockSize;
}

// Encrypts p_plain into p_out and returns the ciphertext length. Throws std::invalid_argument for
// a key that is not 32 bytes, an IV that is not 16 bytes or an output shorter than
// Aes256CbcCipherSize(p_plain.size()). Input and output may be the same buffer, not overlap
// otherwise.
std::size_t Aes256CbcEncrypt(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_iv,
                             std::span<const std::uint8_t> p_plain, std::span<std::uint8_t> p_out);

// Decrypts p_cipher into p_out (at least p_cipher.size() bytes) and returns the plaintext length;
// nothing when the ciphertext is empty, not whole blocks, or its padding is wrong. Throws
// std::invalid_argument for wrong key, IV or output sizes.
std::optional<std::size_t> Aes256CbcDecrypt(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_iv,
                                            std::span<const std::uint8_t> p_cipher, std::span<std::uint8_t> p_out);

}  // namespace Crypto
