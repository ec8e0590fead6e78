#include "bench/RawCrypto.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>

#include <algorithm>

#include "platform/crypto/Random.h"

namespace Bench {
namespace {

EVP_MAC_CTX* KeyedMac(EVP_MAC* p_mac, const std::vector<std::uint8_t>& p_authKey) {
  EVP_MAC_CTX* context = EVP_MAC_CTX_new(p_mac);
  char digest[] = "SHA256";
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  EVP_MAC_init(context, p_authKey.data(), p_authKey.size(), params);
  return context;
}

void Tag(EVP_MAC_CTX* p_context, const std::uint8_t* p_data, std::size_t p_size, std::uint8_t* p_tag) {
  std::size_t length = 0;
  EVP_MAC_init(p_context, nullptr, 0, nullptr);  // the key set at the start, again
  EVP_MAC_update(p_context, p_data, p_size);
  EVP_MAC_final(p_context, p_tag, &length, 32);
}

}  // namespace

std::size_t RawSealedSize(std::size_t p_plain) { return 16 + (p_plain / 16 + 1) * 16 + 32; }

RawSealer::RawSealer(const std::vector<std::uint8_t>& p_key, const std::vector<std::uint8_t>& p_authKey)
    : cipher_(EVP_CIPHER_CTX_new()),
      mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr)),
      macContext_(KeyedMac(mac_, p_authKey)),
      usedIvs_(ivs_.size()) {
  EVP_EncryptInit_ex(cipher_, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr);
}

RawSealer::~RawSealer() {
  EVP_MAC_CTX_free(macContext_);
  EVP_MAC_free(mac_);
  EVP_CIPHER_CTX_free(cipher_);
}

std::size_t RawSealer::Seal(const std::uint8_t* p_plain, std::size_t p_size, std::uint8_t* p_out) {
  if (usedIvs_ == ivs_.size()) {
    Crypto::RandomBytes(ivs_);
    usedIvs_ = 0;
  }
  const std::uint8_t* iv = ivs_.data() + usedIvs_;
  usedIvs_ += 16;
  std::copy_n(iv, 16, p_out);
  int length = 0;
  int tail = 0;
  EVP_EncryptInit_ex(cipher_, nullptr, nullptr, nullptr, iv);
  EVP_EncryptUpdate(cipher_, p_out + 16, &length, p_plain, static_cast<int>(p_size));
  EVP_EncryptFinal_ex(cipher_, p_out + 16 + length, &tail);
  const auto cipherSize = static_cast<std::size_t>(length + tail);
  Tag(macContext_, p_out + 16, cipherSize, p_out + 16 + cipherSize);
  return 16 + cipherSize + 32;
}

RawOpener::RawOpener(const std::vector<std::uint8_t>& p_key, const std::vector<std::uint8_t>& p_authKey)
    : cipher_(EVP_CIPHER_CTX_new()), mac_(EVP_MAC_fetch(nullptr, "HMAC", nullptr)), macContext_(KeyedMac(mac_, p_authKey)) {
  EVP_DecryptInit_ex(cipher_, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr);
}

RawOpener::~RawOpener() {
  EVP_MAC_CTX_free(macContext_);
  EVP_MAC_free(mac_);
  EVP_CIPHER_CTX_free(cipher_);
}

std::size_t RawOpener::Open(const std::uint8_t* p_sealed, std::size_t p_size, std::uint8_t* p_out) {
  if (p_size < 16 + 16 + 32) return 0;
  const std::size_t cipherSize = p_size - 16 - 32;
  std::array<std::uint8_t, 32> tag{};
  Tag(macContext_, p_sealed + 16, cipherSize, tag.data());
  if (CRYPTO_memcmp(tag.data(), p_sealed + 16 + cipherSize, 32) != 0) return 0;
  int length = 0;
  int tail = 0;
  EVP_DecryptInit_ex(cipher_, nullptr, nullptr, nullptr, p_sealed);
  EVP_DecryptUpdate(cipher_, p_out, &length, p_sealed + 16, static_cast<int>(cipherSize));
  EVP_DecryptFinal_ex(cipher_, p_out + length, &tail);
  return static_cast<std::size_t>(length + tail);
}

}  // namespace Bench
