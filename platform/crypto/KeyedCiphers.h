// AES-256-CBC and HMAC-SHA256 bound to one key for their whole life: the key schedule and the
// OpenSSL contexts are made once, so sealing or opening a message allocates nothing (setting a
// key or a digest on a context each time makes OpenSSL allocate).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

using EVP_CIPHER_CTX = struct evp_cipher_ctx_st;

namespace Crypto {

class Aes256CbcKey {
 public:
  // Throws std::invalid_argument for a key that is not 32 bytes.
  explicit Aes256CbcKey(std::span<const std::uint8_t> p_key);
  ~Aes256CbcKey();
  Aes256CbcKey(const Aes256CbcKey&) = delete;
  Aes256CbcKey& operator=(const Aes256CbcKey&) = delete;

  // As Aes256CbcEncrypt / Aes256CbcDecrypt, with this key.
  std::size_t Encrypt(std::span<const std::uint8_t> p_iv, std::span<const std::uint8_t> p_plain,
                      std::span<std::uint8_t> p_out);
  std::optional<std::size_t> Decrypt(std::span<const std::uint8_t> p_iv, std::span<const std::uint8_t> p_cipher,
                                     std::span<std::uint8_t> p_out);

 private:
  EVP_CIPHER_CTX* encrypt_ = nullptr;
  EVP_CIPHER_CTX* decrypt_ = nullptr;
};

// HMAC as its definition builds it, from SHA-256 states that have absorbed the key's inner and
// outer pads once: each tag then costs two hash passes and no allocation. (OpenSSL's own HMAC
// duplicates its digest contexts, and so allocates, for every tag.)
class HmacSha256Key {
 public:
  explicit HmacSha256Key(std::span<const std::uint8_t> p_key);
  ~HmacSha256Key();
  HmacSha256Key(const HmacSha256Key&) = delete;
  HmacSha256Key& operator=(const HmacSha256Key&) = delete;

  void Compute(std::span<const std::uint8_t> p_data, std::span<std::uint8_t, 32> p_tag) const;

 private:
  struct State;
  State* inner_;  // SHA-256 after (key ^ ipad)
  State* outer_;  // SHA-256 after (key ^ opad)
};

}  // namespace Crypto
