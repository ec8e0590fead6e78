// The SHA-256 functions below are deprecated in OpenSSL 3 but remain the way to an HMAC without
// allocations; see HmacSha256Key.
#define OPENSSL_SUPPRESS_DEPRECATED
#include "platform/crypto/KeyedCiphers.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <algorithm>
#include <array>
#include <new>
#include <stdexcept>

#include "platform/crypto/Aes.h"

namespace Crypto {
namespace {

// OpenSSL receives only a pointer to the IV, never its length, so a short span would be read past
// its end without this check.
void CheckIv(std::span<const std::uint8_t> p_iv) {
  if (p_iv.size() != kAesBlockSize) throw std::invalid_argument("AES-CBC IV must be 16 bytes");
}

}  // namespace

// Makes one context per direction and runs the key schedule in each; later calls change only the
// IV. A constructor that throws never reaches the destructor, so both failure paths free the
// contexts by hand, and freeing a null context does nothing.
Aes256CbcKey::Aes256CbcKey(std::span<const std::uint8_t> p_key)
    : encrypt_(EVP_CIPHER_CTX_new()), decrypt_(EVP_CIPHER_CTX_new()) {
  if (p_key.size() != kAes256KeySize) {
    EVP_CIPHER_CTX_free(encrypt_);
    EVP_CIPHER_CTX_free(decrypt_);
    throw std::invalid_argument("AES-256 key must be 32 bytes");
  }
  if (!encrypt_ || !decrypt_ || EVP_EncryptInit_ex(encrypt_, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr) != 1 ||
      EVP_DecryptInit_ex(decrypt_, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr) != 1) {
    EVP_CIPHER_CTX_free(encrypt_);
    EVP_CIPHER_CTX_free(decrypt_);
    throw std::bad_alloc();
  }
}

Aes256CbcKey::~Aes256CbcKey() {
  EVP_CIPHER_CTX_free(encrypt_);  // also wipes the key schedule
  EVP_CIPHER_CTX_free(decrypt_);
}

// Restarts the keyed context with the new IV and returns the bytes written. The context holds the
// running chain state, so one object must not serve two threads at once.
std::size_t Aes256CbcKey::Encrypt(std::span<const std::uint8_t> p_iv, std::span<const std::uint8_t> p_plain,
                                  std::span<std::uint8_t> p_out) {
  CheckIv(p_iv);
  // PKCS#7 padding adds 1 to 16 bytes, so 32 plain bytes become 48. OpenSSL is not told the room
  // in the output, so this has to come before any write.
  if (p_out.size() < Aes256CbcCipherSize(p_plain.size()))
    throw std::invalid_argument("AES-CBC output buffer too small");
  int written = 0;
  int last = 0;
  // A new IV on the keyed context: no key schedule and no allocation.
  if (EVP_EncryptInit_ex(encrypt_, nullptr, nullptr, nullptr, p_iv.data()) != 1 ||
      EVP_EncryptUpdate(encrypt_, p_out.data(), &written, p_plain.data(), static_cast<int>(p_plain.size())) != 1 ||
      EVP_EncryptFinal_ex(encrypt_, p_out.data() + written, &last) != 1) {
    throw std::runtime_error("AES-256-CBC encryption failed");
  }
  // With 20 plain bytes the update writes one full block and the final call the padded rest: 16 +
  // 16 = 32.
  return static_cast<std::size_t>(written) + static_cast<std::size_t>(last);
}

// Misuse by the caller and a failed set-up throw, while ciphertext that cannot be decrypted gives
// nullopt. The output must be as large as the ciphertext although the plaintext is shorter: 32
// bytes in yield 16 to 31 out.
std::optional<std::size_t> Aes256CbcKey::Decrypt(std::span<const std::uint8_t> p_iv,
                                                 std::span<const std::uint8_t> p_cipher,
                                                 std::span<std::uint8_t> p_out) {
  CheckIv(p_iv);
  if (p_out.size() < p_cipher.size()) throw std::invalid_argument("AES-CBC output buffer too small");
  if (p_cipher.empty() || p_cipher.size() % kAesBlockSize != 0) return std::nullopt;
  int written = 0;
  int last = 0;
  if (EVP_DecryptInit_ex(decrypt_, nullptr, nullptr, nullptr, p_iv.data()) != 1) {
    throw std::runtime_error("AES-256-CBC set-up failed");
  }
  if (EVP_DecryptUpdate(decrypt_, p_out.data(), &written, p_cipher.data(), static_cast<int>(p_cipher.size())) != 1 ||
      EVP_DecryptFinal_ex(decrypt_, p_out.data() + written, &last) != 1) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(written) + static_cast<std::size_t>(last);
}

// The plain SHA-256 state: copying it is a memcpy, which is the point. OpenSSL 3 marks these
// functions deprecated in favour of EVP, whose contexts allocate when duplicated.
struct HmacSha256Key::State {
  SHA256_CTX sha;
};

// Brings the key to exactly one 64-byte SHA-256 block: a 100-byte key becomes its 32-byte digest,
// and shorter keys keep the zeros already in the array. The block is then absorbed twice, under a
// different pad for each state.
HmacSha256Key::HmacSha256Key(std::span<const std::uint8_t> p_key) : inner_(new State), outer_(new State) {
  constexpr std::size_t kBlock = 64;
  std::array<std::uint8_t, kBlock> key{};
  if (p_key.size() > kBlock) {
    SHA256(p_key.data(), p_key.size(), key.data());  // long keys are hashed first
  } else {
    std::copy(p_key.begin(), p_key.end(), key.begin());
  }
  std::array<std::uint8_t, kBlock> pad{};
  for (std::size_t i = 0; i < kBlock; ++i) pad[i] = key[i] ^ 0x36;
  SHA256_Init(&inner_->sha);
  SHA256_Update(&inner_->sha, pad.data(), pad.size());
  for (std::size_t i = 0; i < kBlock; ++i) pad[i] = key[i] ^ 0x5c;
  SHA256_Init(&outer_->sha);
  SHA256_Update(&outer_->sha, pad.data(), pad.size());
  OPENSSL_cleanse(key.data(), key.size());
  OPENSSL_cleanse(pad.data(), pad.size());
}

HmacSha256Key::~HmacSha256Key() {
  // Each state stands in for the key when making tags, so it is wiped before its memory is
  // released; unlike a plain memset, this call is not optimised away.
  OPENSSL_cleanse(inner_, sizeof(State));
  OPENSSL_cleanse(outer_, sizeof(State));
  delete inner_;
  delete outer_;
}

// Works on copies of the two keyed states, so they stay ready for the next tag and the method can
// be const. The tag is written only after all the data has been read.
void HmacSha256Key::Compute(std::span<const std::uint8_t> p_data, std::span<std::uint8_t, 32> p_tag) const {
  SHA256_CTX context = inner_->sha;
  std::array<std::uint8_t, SHA256_DIGEST_LENGTH> innerHash{};
  SHA256_Update(&context, p_data.data(), p_data.size());
  SHA256_Final(innerHash.data(), &context);
  context = outer_->sha;
  SHA256_Update(&context, innerHash.data(), innerHash.size());
  SHA256_Final(p_tag.data(), &context);
  OPENSSL_cleanse(&context, sizeof(context));
}

}  // namespace Crypto
