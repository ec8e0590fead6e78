/*
 * Builds and checks sealed messages by calling OpenSSL directly, with everything slow done once in
 * the constructor: ciphers and HMAC are looked up and keyed there. Seal and Open then only restart
 * those contexts for each message, and share Tag for the authentication code. Because both change
 * the contexts and the IV pool, calls on one object must not overlap.
 */
#include "bench/RawCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>

#include <algorithm>

#include "platform/crypto/Random.h"

namespace Bench {

// CBC padding adds 1 to 16 bytes, so a whole extra block is used when the plain size is a multiple
// of 16: 4160 gives 16 + 261 * 16 + 32 = 4224, and 0 gives 64.
std::size_t RawSealedSize(std::size_t p_plain) { return 16 + (p_plain / 16 + 1) * 16 + 32; }

// The pool counts as used up from the start, so the first Seal draws random bytes before it takes
// an IV.
RawEnvelope::RawEnvelope(const std::vector<std::uint8_t>& p_key, const std::vector<std::uint8_t>& p_authKey)
    : encrypt_(EVP_CIPHER_CTX_new()),
      decrypt_(EVP_CIPHER_CTX_new()),
      mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr)),
      macContext_(EVP_MAC_CTX_new(mac_)),
      usedIvs_(ivs_.size()) {
  EVP_EncryptInit_ex(encrypt_, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr);
  EVP_DecryptInit_ex(decrypt_, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  EVP_MAC_init(macContext_, p_authKey.data(), p_authKey.size(), params);
}

RawEnvelope::~RawEnvelope() {
  EVP_MAC_CTX_free(macContext_);
  EVP_MAC_free(mac_);
  EVP_CIPHER_CTX_free(decrypt_);
  EVP_CIPHER_CTX_free(encrypt_);
}

void RawEnvelope::Tag(const std::uint8_t* p_data, std::size_t p_size, std::uint8_t* p_tag) {
  std::size_t length = 0;
  EVP_MAC_init(macContext_, nullptr, 0, nullptr);  // the key set at the start, again
  EVP_MAC_update(macContext_, p_data, p_size);
  EVP_MAC_final(macContext_, p_tag, &length, 32);
}

std::size_t RawEnvelope::Seal(const std::uint8_t* p_plain, std::size_t p_size, std::uint8_t* p_out) {
  // The 4096-byte pool lasts 256 seals at 16 bytes each; refilling only then spreads the cost of
  // the random source while no IV is handed out twice.
  if (usedIvs_ == ivs_.size()) {
    Crypto::RandomBytes(ivs_);
    usedIvs_ = 0;
  }
  const std::uint8_t* iv = ivs_.data() + usedIvs_;
  usedIvs_ += 16;
  std::copy_n(iv, 16, p_out);
  int length = 0;
  int tail = 0;
  // Null cipher and key keep the key schedule; only the IV changes and the state left by the
  // previous message is dropped.
  EVP_EncryptInit_ex(encrypt_, nullptr, nullptr, nullptr, iv);
  EVP_EncryptUpdate(encrypt_, p_out + 16, &length, p_plain, static_cast<int>(p_size));
  // Final writes the padded last block: for 4160 bytes, length is 4160 and tail 16.
  EVP_EncryptFinal_ex(encrypt_, p_out + 16 + length, &tail);
  const auto cipherSize = static_cast<std::size_t>(length) + static_cast<std::size_t>(tail);
  Tag(p_out + 16, cipherSize, p_out + 16 + cipherSize);
  return 16 + cipherSize + 32;
}

std::size_t RawEnvelope::Open(const std::uint8_t* p_sealed, std::size_t p_size, std::uint8_t* p_out) {
  // The shortest sealed message is an IV, one cipher block and a tag. This check also keeps the
  // subtraction below from wrapping around.
  if (p_size < 16 + 16 + 32) return 0;
  const std::size_t cipherSize = p_size - 16 - 32;
  std::array<std::uint8_t, 32> tag{};
  Tag(p_sealed + 16, cipherSize, tag.data());
  // The comparison takes the same time wherever the bytes differ, and it comes before decryption
  // so that p_out stays untouched on a mismatch.
  if (CRYPTO_memcmp(tag.data(), p_sealed + 16 + cipherSize, 32) != 0) return 0;
  int length = 0;
  int tail = 0;
  EVP_DecryptInit_ex(decrypt_, nullptr, nullptr, nullptr, p_sealed);
  // Update holds back the last block until Final has removed its padding: 4176 cipher bytes give
  // length 4160 here and tail 0.
  EVP_DecryptUpdate(decrypt_, p_out, &length, p_sealed + 16, static_cast<int>(cipherSize));
  EVP_DecryptFinal_ex(decrypt_, p_out + length, &tail);
  return static_cast<std::size_t>(length) + static_cast<std::size_t>(tail);
}

}  // namespace Bench
