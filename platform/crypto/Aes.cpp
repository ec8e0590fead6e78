// AES-256-CBC with PKCS#7 padding over OpenSSL's EVP interface, into caller buffers.
#include "platform/crypto/Aes.h"

#include <stdexcept>

#include "platform/crypto/CipherContext.h"

namespace Crypto {
namespace {

// The EVP calls get bare pointers and read 32 and 16 bytes whatever the spans hold, so the sizes
// are checked first.
void CheckKeyAndIv(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_iv) {
  if (p_key.size() != kAes256KeySize) throw std::invalid_argument("AES-256 key must be 32 bytes");
  if (p_iv.size() != kAesBlockSize) throw std::invalid_argument("AES-CBC IV must be 16 bytes");
}

}  // namespace

std::size_t Aes256CbcEncrypt(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_iv,
                             std::span<const std::uint8_t> p_plain, std::span<std::uint8_t> p_out) {
  CheckKeyAndIv(p_key, p_iv);
  // Padding always adds 1 to 16 bytes: 15 plain bytes need 16, but 16 need 32.
  if (p_out.size() < Aes256CbcCipherSize(p_plain.size())) {
    throw std::invalid_argument("AES-CBC output buffer too small");
  }
  // Shared by all calls on this thread and reset by each, so it must not be kept beyond this call.
  EVP_CIPHER_CTX* context = detail::ThreadCipherContext();
  int written = 0;
  int last = 0;
  // Update writes the whole blocks and Final the padded last one behind them: 20 plain bytes give
  // 16 + 16 = 32.
  if (EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr, p_key.data(), p_iv.data()) != 1 ||
      EVP_EncryptUpdate(context, p_out.data(), &written, p_plain.data(), static_cast<int>(p_plain.size())) != 1 ||
      EVP_EncryptFinal_ex(context, p_out.data() + written, &last) != 1) {
    throw std::runtime_error("AES-256-CBC encryption failed");
  }
  return static_cast<std::size_t>(written) + static_cast<std::size_t>(last);
}

std::optional<std::size_t> Aes256CbcDecrypt(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_iv,
                                            std::span<const std::uint8_t> p_cipher, std::span<std::uint8_t> p_out) {
  CheckKeyAndIv(p_key, p_iv);
  if (p_out.size() < p_cipher.size()) throw std::invalid_argument("AES-CBC output buffer too small");
  // Even an empty plaintext encrypts to one block, so an empty ciphertext is never valid.
  if (p_cipher.empty() || p_cipher.size() % kAesBlockSize != 0) return std::nullopt;
  EVP_CIPHER_CTX* context = detail::ThreadCipherContext();
  int written = 0;
  int last = 0;
  // Set-up does not depend on the ciphertext, so its failure throws, while a failure below returns
  // nothing.
  if (EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, p_key.data(), p_iv.data()) != 1) {
    throw std::runtime_error("AES-256-CBC set-up failed");
  }
  // Update holds back the last block until Final has checked its padding, so p_out may already
  // contain earlier decrypted blocks when nothing is returned.
  if (EVP_DecryptUpdate(context, p_out.data(), &written, p_cipher.data(), static_cast<int>(p_cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(context, p_out.data() + written, &last) != 1) {
    return std::nullopt;
  }
  // For the 32-byte ciphertext of 20 bytes this is 16 + 4; bytes of p_out past that are not
  // plaintext.
  return static_cast<std::size_t>(written) + static_cast<std::size_t>(last);
}

}  // namespace Crypto
