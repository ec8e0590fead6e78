// The seal and the opening straight on OpenSSL, as ceilings: each key set once for the whole run
// (the cipher contexts keep their key schedules and take a new IV per message; the MAC context
// keeps its key and starts over per message); fresh random IVs drawn 256 at a time.
// Layout as the link's: IV, AES-256-CBC cipher text, HMAC-SHA256 of the cipher text.
#pragma once

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Bench {

std::size_t RawSealedSize(std::size_t p_plain);

class RawEnvelope {
 public:
  RawEnvelope(const std::vector<std::uint8_t>& p_key, const std::vector<std::uint8_t>& p_authKey);
  ~RawEnvelope();
  RawEnvelope(const RawEnvelope&) = delete;
  RawEnvelope& operator=(const RawEnvelope&) = delete;
  // Writes RawSealedSize(p_size) bytes; returns that size.
  std::size_t Seal(const std::uint8_t* p_plain, std::size_t p_size, std::uint8_t* p_out);
  // The plain size, or 0 when the tag does not match.
  std::size_t Open(const std::uint8_t* p_sealed, std::size_t p_size, std::uint8_t* p_out);

 private:
  void Tag(const std::uint8_t* p_data, std::size_t p_size, std::uint8_t* p_tag);

  EVP_CIPHER_CTX* encrypt_;
  EVP_CIPHER_CTX* decrypt_;
  EVP_MAC* mac_;
  EVP_MAC_CTX* macContext_;
  std::array<std::uint8_t, 256 * 16> ivs_{};
  std::size_t usedIvs_;
};

}  // namespace Bench
