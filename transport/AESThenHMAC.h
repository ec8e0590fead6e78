// Encrypt-then-authenticate: AES-256-CBC with PKCS#7 and a fresh random IV, then an HMAC-SHA256
// tag over the ciphertext. The console checks this exact layout:
//   [non-secret payload] IV(16) ciphertext(16 * (L / 16 + 1)) tag(32)
// The tag does not cover the IV: a changed IV byte goes undetected and changes the same bit of
// the first plaintext block. The console imposes the format; keep it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/crypto/KeyedCiphers.h"
#include "transport/ArgumentException.h"
#include "transport/IEncryptor.h"

namespace Haldor::LiteNetNetworking {

class AESThenHMAC {
 public:
  static constexpr int BlockBitSize = 128;
  static constexpr int KeyBitSize = 256;
  static constexpr int SaltBitSize = 64;
  static constexpr int Iterations = 10000;
  static constexpr int MinPasswordLength = 12;
  static constexpr std::size_t kIvSize = BlockBitSize / 8;
  static constexpr std::size_t kKeySize = KeyBitSize / 8;
  static constexpr std::size_t kTagSize = 32;

  // 32 fresh random bytes.
  ByteArray NewKey() const;

  ByteArray SimpleEncrypt(ByteSpan p_secretMessage, int p_secretMessageIndex, int p_secretMessageLength,
                          ByteSpan p_cryptKey, ByteSpan p_authKey, ByteSpan p_nonSecretPayload = {}) const;
  std::optional<ByteArray> SimpleDecrypt(ByteSpan p_encryptedMessage, int p_startIndex, int p_length,
                                         ByteSpan p_cryptKey, ByteSpan p_authKey,
                                         int p_nonSecretPayloadLength = 0) const;
  // Text forms: UTF-8 in, Base64 out, and back.
  std::string SimpleEncrypt(std::string_view p_secretMessage, ByteSpan p_cryptKey, ByteSpan p_authKey,
                            ByteSpan p_nonSecretPayload = {}) const;
  std::optional<std::string> SimpleDecrypt(std::string_view p_encryptedMessage, ByteSpan p_cryptKey, ByteSpan p_authKey,
                                           int p_nonSecretPayloadLength = 0) const;

  // --- the allocation-free core under both forms ---
  static constexpr std::size_t SealedSize(std::size_t p_plainSize, std::size_t p_nonSecretSize = 0) {
    return p_nonSecretSize + kIvSize + (p_plainSize / 16 + 1) * 16 + kTagSize;
  }
  // Seals into p_out (exactly SealedSize bytes) with a random IV; checks keys as SimpleEncrypt.
  static void SealTo(ByteSpan p_plain, ByteSpan p_cryptKey, ByteSpan p_authKey, ByteSpan p_nonSecretPayload,
                     std::span<std::uint8_t> p_out);
  // The same with a given IV: for known-answer tests only — an IV must never repeat.
  static void SealWithIv(ByteSpan p_plain, ByteSpan p_cryptKey, ByteSpan p_authKey, ByteSpan p_nonSecretPayload,
                         ByteSpan p_iv, std::span<std::uint8_t> p_out);
  // Checks and opens as SimpleDecrypt, into p_plain; false when refused.
  static bool OpenTo(ByteSpan p_encryptedMessage, int p_startIndex, int p_length, ByteSpan p_cryptKey,
                     ByteSpan p_authKey, int p_nonSecretPayloadLength, ByteArray& p_plain);

  // --- the same with keys whose contexts are made once (an encryptor's): no allocation ---
  // Throws the argument errors of SealTo for keys of the wrong size.
  static void CheckKeys(ByteSpan p_cryptKey, ByteSpan p_authKey);
  static void SealWith(Crypto::Aes256CbcKey& p_cryptKey, Crypto::HmacSha256Key& p_authKey, ByteSpan p_plain,
                       ByteSpan p_nonSecretPayload, ByteSpan p_iv, std::span<std::uint8_t> p_out);
  // The sealed message inside the array after SimpleDecrypt's checks (argument errors thrown as
  // it throws them), or nothing when it is refused before any cryptography.
  static std::optional<ByteSpan> Locate(ByteSpan p_encryptedMessage, int p_startIndex, int p_length,
                                        std::size_t p_cryptKeySize, std::size_t p_authKeySize,
                                        int p_nonSecretPayloadLength);
  // Authenticates, then decrypts; false when the tag does not match. A bad padding after a good
  // tag throws.
  static bool OpenWith(Crypto::Aes256CbcKey& p_cryptKey, Crypto::HmacSha256Key& p_authKey, ByteSpan p_message,
                       int p_nonSecretPayloadLength, ByteArray& p_plain);
  // Whether a whole sealed message (no non-secret payload) has a plausible size and a tag that
  // matches its ciphertext; nothing is decrypted.
  static bool TagMatches(const Crypto::HmacSha256Key& p_authKey, ByteSpan p_message);
  // A fresh IV for one message.
  static void NextIv(std::span<std::uint8_t, kIvSize> p_iv);
};

}  // namespace Haldor::LiteNetNetworking
