// Two-key Triple-DES in ECB mode with PKCS#7 padding over OpenSSL's EVP interface.
#include "platform/crypto/TripleDes.h"

#include <stdexcept>

#include "platform/crypto/CipherContext.h"

namespace Crypto {
namespace {

// Runs the whole input through the context in one update and the final block; false on failure.
bool RunCipher(EVP_CIPHER_CTX* p_context, std::span<const std::uint8_t> p_in, std::vector<std::uint8_t>& p_out) {
  // One spare block covers the padding: 16 plain bytes encrypt to 24. The vector is cut to the
  // real length at the end; on failure it keeps this size and the callers drop it.
  p_out.resize(p_in.size() + kTripleDesBlockSize);
  int written = 0;
  int last = 0;
  if (EVP_CipherUpdate(p_context, p_out.data(), &written, p_in.data(), static_cast<int>(p_in.size())) != 1) {
    return false;
  }
  if (EVP_CipherFinal_ex(p_context, p_out.data() + written, &last) != 1) return false;
  p_out.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
  return true;
}

}  // namespace

// The context is shared by all users on this thread, so it is initialised and used up within this
// call. Empty input still gives one 8-byte block of padding.
std::vector<std::uint8_t> TripleDesEcbEncrypt(std::span<const std::uint8_t, kTripleDesKeySize> p_key,
                                              std::span<const std::uint8_t> p_plain) {
  EVP_CIPHER_CTX* context = detail::ThreadCipherContext();
  std::vector<std::uint8_t> out;
  if (EVP_EncryptInit_ex(context, EVP_des_ede_ecb(), nullptr, p_key.data(), nullptr) != 1 ||
      !RunCipher(context, p_plain, out)) {
    throw std::runtime_error("Triple-DES encryption failed");
  }
  return out;
}

// A failed set-up throws, since it says nothing about the data; a bad length or bad padding
// returns nullopt. For 24 bytes of ciphertext the result has 16 to 23 bytes.
std::optional<std::vector<std::uint8_t>> TripleDesEcbDecrypt(std::span<const std::uint8_t, kTripleDesKeySize> p_key,
                                                             std::span<const std::uint8_t> p_cipher) {
  if (p_cipher.empty() || p_cipher.size() % kTripleDesBlockSize != 0) return std::nullopt;
  EVP_CIPHER_CTX* context = detail::ThreadCipherContext();
  if (EVP_DecryptInit_ex(context, EVP_des_ede_ecb(), nullptr, p_key.data(), nullptr) != 1) {
    throw std::runtime_error("Triple-DES set-up failed");
  }
  std::vector<std::uint8_t> out;
  if (!RunCipher(context, p_cipher, out)) return std::nullopt;
  return out;
}

}  // namespace Crypto
