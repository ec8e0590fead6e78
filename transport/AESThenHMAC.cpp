/*
 * Builds and opens sealed messages in layers: the text forms wrap the byte forms, which go through
 * SealTo or OpenTo to SealWith or OpenWith, where the cryptography happens. Callers that keep key
 * contexts enter at that last layer and must run CheckKeys or Locate themselves first. Misused
 * arguments throw, while a message that merely fails its checks comes back as false or nothing.
 * The only state that changes between calls is each thread's pool of IVs.
 */
#include "transport/AESThenHMAC.h"

#include <array>
#include <string>

#include "platform/crypto/Base64.h"
#include "platform/crypto/Hmac.h"
#include "platform/crypto/KeyedCiphers.h"
#include "platform/crypto/Random.h"
#include "platform/engine/Log.h"

namespace Haldor::LiteNetNetworking {
namespace {

const std::string kKeyBits = std::to_string(AESThenHMAC::KeyBitSize);

void CheckEncryptKeys(ByteSpan p_cryptKey, ByteSpan p_authKey) {
  if (p_cryptKey.size() != AESThenHMAC::kKeySize)
    throw ArgumentException("Key needs to be " + kKeyBits + " bit!", "cryptKey");
  // p_cryptKey is known to have kKeySize bytes by now, so this holds the second key to the same
  // size.
  if (p_authKey.size() != p_cryptKey.size())
    throw ArgumentException("Key needs to be " + kKeyBits + " bit!", "authKey");
}

// IVs drawn from the system generator in batches: one call per 256 messages instead of one each,
// which costs about a tenth of sealing an audio frame. Each IV is still used once.
class IvPool {
 public:
  void Next(std::span<std::uint8_t, AESThenHMAC::kIvSize> p_iv) {
    // used_ is a byte offset. The pool holds 256 * 16 = 4096 bytes, a whole number of IVs, so
    // used_ lands exactly on the end after the 256th and the next call refills.
    if (used_ == pool_.size()) {
      Crypto::RandomBytes(pool_);
      used_ = 0;
    }
    std::copy_n(pool_.begin() + static_cast<std::ptrdiff_t>(used_), AESThenHMAC::kIvSize, p_iv.begin());
    used_ += AESThenHMAC::kIvSize;
  }

 private:
  std::array<std::uint8_t, 256 * AESThenHMAC::kIvSize> pool_{};
  // Starts at the end so that the first call fills the pool; starting at 0 would hand out its
  // initial zeros as IVs.
  std::size_t used_ = pool_.size();
};

// A view, not a copy: it is valid only as long as the text behind it.
ByteSpan AsBytes(std::string_view p_text) {
  return {reinterpret_cast<const std::uint8_t*>(p_text.data()), p_text.size()};
}

}  // namespace

ByteArray AESThenHMAC::NewKey() const {
  ByteArray key(kKeySize);
  Crypto::RandomBytes(key);
  return key;
}

void AESThenHMAC::CheckKeys(ByteSpan p_cryptKey, ByteSpan p_authKey) { CheckEncryptKeys(p_cryptKey, p_authKey); }

void AESThenHMAC::NextIv(std::span<std::uint8_t, kIvSize> p_iv) {
  // One pool per thread, so no lock is needed and two threads never take the same slice.
  thread_local IvPool pool;
  pool.Next(p_iv);
}

// Writes payload, IV, ciphertext and tag straight into p_out. A 20-byte plaintext without payload
// takes 80 bytes: IV at 0..15, ciphertext at 16..47, tag at 48..79. The keys come as ready
// contexts, and p_iv must be kIvSize bytes long.
void AESThenHMAC::SealWith(Crypto::Aes256CbcKey& p_cryptKey, Crypto::HmacSha256Key& p_authKey, ByteSpan p_plain,
                           ByteSpan p_nonSecretPayload, ByteSpan p_iv, std::span<std::uint8_t> p_out) {
  const std::size_t n = p_nonSecretPayload.size();
  // The size must match exactly because the cipher length and the tag's place are both counted
  // from the end of p_out.
  if (p_out.size() != SealedSize(p_plain.size(), n)) {
    throw ArgumentException("Output must hold the sealed message exactly", "p_out");
  }
  std::copy(p_nonSecretPayload.begin(), p_nonSecretPayload.end(), p_out.begin());
  std::copy(p_iv.begin(), p_iv.end(), p_out.begin() + static_cast<std::ptrdiff_t>(n));
  auto cipher = p_out.subspan(n + kIvSize, p_out.size() - n - kIvSize - kTagSize);
  p_cryptKey.Encrypt(p_iv, p_plain, cipher);
  // Must follow Encrypt, since the tag is computed over the finished ciphertext.
  p_authKey.Compute(cipher, p_out.last<kTagSize>());
}

void AESThenHMAC::SealWithIv(ByteSpan p_plain, ByteSpan p_cryptKey, ByteSpan p_authKey, ByteSpan p_nonSecretPayload,
                             ByteSpan p_iv, std::span<std::uint8_t> p_out) {
  // Comes before the contexts are built, so a wrong size is reported as an ArgumentException
  // naming the key.
  CheckEncryptKeys(p_cryptKey, p_authKey);
  Crypto::Aes256CbcKey cryptKey(p_cryptKey);
  Crypto::HmacSha256Key authKey(p_authKey);
  SealWith(cryptKey, authKey, p_plain, p_nonSecretPayload, p_iv, p_out);
}

void AESThenHMAC::SealTo(ByteSpan p_plain, ByteSpan p_cryptKey, ByteSpan p_authKey, ByteSpan p_nonSecretPayload,
                         std::span<std::uint8_t> p_out) {
  std::array<std::uint8_t, kIvSize> iv{};
  NextIv(iv);
  SealWithIv(p_plain, p_cryptKey, p_authKey, p_nonSecretPayload, iv, p_out);
}

// Only an empty array is refused as a missing message. A length of 0 within a non-empty array
// passes and seals to 64 bytes: IV, one block of padding and tag.
ByteArray AESThenHMAC::SimpleEncrypt(ByteSpan p_secretMessage, int p_secretMessageIndex, int p_secretMessageLength,
                                     ByteSpan p_cryptKey, ByteSpan p_authKey, ByteSpan p_nonSecretPayload) const {
  CheckEncryptKeys(p_cryptKey, p_authKey);
  if (p_secretMessage.empty()) throw ArgumentException("Secret Message Required!", "secretMessage");
  // Negative values are ruled out first because the casts would turn them into huge sizes.
  if (p_secretMessageIndex < 0 || p_secretMessageLength < 0 ||
      static_cast<std::size_t>(p_secretMessageIndex) + static_cast<std::size_t>(p_secretMessageLength) >
          p_secretMessage.size()) {
    throw ArgumentException("Offset and length were out of bounds for the array", "secretMessageLength");
  }
  const ByteSpan plain = p_secretMessage.subspan(static_cast<std::size_t>(p_secretMessageIndex),
                                                 static_cast<std::size_t>(p_secretMessageLength));
  ByteArray sealed(SealedSize(plain.size(), p_nonSecretPayload.size()));
  SealTo(plain, p_cryptKey, p_authKey, p_nonSecretPayload, sealed);
  return sealed;
}

// Works on sizes alone and returns the whole message, payload included. Of 80 bytes without
// payload, 80 - 32 - 16 = 32 are ciphertext; 48 bytes leave none and are refused.
std::optional<ByteSpan> AESThenHMAC::Locate(ByteSpan p_encryptedMessage, int p_startIndex, int p_length,
                                            std::size_t p_cryptKeySize, std::size_t p_authKeySize,
                                            int p_nonSecretPayloadLength) {
  const std::string bits = std::to_string(KeyBitSize);
  if (p_cryptKeySize != kKeySize) throw ArgumentException("CryptKey needs to be " + bits + " bit!", "p_cryptKey");
  if (p_authKeySize != p_cryptKeySize) throw ArgumentException("AuthKey needs to be " + bits + " bit!", "p_authKey");
  if (p_encryptedMessage.empty() || p_length == 0) {
    throw ArgumentException("Encrypted Message Required!", "p_encryptedMessage");
  }
  const auto arrayLength = static_cast<long long>(p_encryptedMessage.size());
  if (p_startIndex < 0 || p_startIndex >= arrayLength) {
    throw ArgumentException("Start index should be >= 0 && < p_encryptedMessage.Length", "p_startIndex");
  }
  if (p_length < 1 || p_length > arrayLength) {
    throw ArgumentException("Length should be > 0 && <= p_encryptedMessage.Length", "p_length");
  }
  // Signed arithmetic lets a message that is too short give a negative cipherLength instead of
  // wrapping round.
  const long long n = p_nonSecretPayloadLength;
  const auto v = static_cast<long long>(kIvSize);
  const long long cipherLength = p_length - static_cast<long long>(kTagSize) - n - v;
  // A negative n would enlarge cipherLength, so it is tested on its own.
  if (cipherLength <= 0 || n < 0) return std::nullopt;
  // The checks above compare start and length with the array separately. Start 40 and length 80 in
  // an array of 100 pass both, yet end at 120; that is logged and refused, not thrown.
  if (static_cast<long long>(p_startIndex) + p_length > arrayLength) {
    Engine::Log::Error("Test fail 2 " + std::to_string(p_startIndex) + "," + std::to_string(n) + "," +
                       std::to_string(v) + "," + std::to_string(cipherLength) + "," + std::to_string(p_length) + "," +
                       std::to_string(arrayLength));
    return std::nullopt;
  }
  return p_encryptedMessage.subspan(static_cast<std::size_t>(p_startIndex), static_cast<std::size_t>(p_length));
}

// p_message must have passed Locate with the same payload length, as the subspans are not checked
// again here. When the tag does not match, p_plain is left untouched.
bool AESThenHMAC::OpenWith(Crypto::Aes256CbcKey& p_cryptKey, Crypto::HmacSha256Key& p_authKey, ByteSpan p_message,
                           int p_nonSecretPayloadLength, ByteArray& p_plain) {
  const auto n = static_cast<std::size_t>(p_nonSecretPayloadLength);
  const ByteSpan iv = p_message.subspan(n, kIvSize);
  const ByteSpan cipher = p_message.subspan(n + kIvSize, p_message.size() - n - kIvSize - kTagSize);

  // Authenticate before anything is decrypted.
  std::array<std::uint8_t, kTagSize> calcTag{};
  p_authKey.Compute(cipher, calcTag);
  if (!Crypto::ConstantTimeEquals(calcTag, p_message.last(kTagSize))) return false;

  // The plaintext is shorter than the ciphertext, so this is room enough; the second resize cuts
  // off the padding, such as 32 bytes down to 20. A buffer passed in again keeps its capacity.
  p_plain.resize(cipher.size());
  const auto plainLength = p_cryptKey.Decrypt(iv, cipher, p_plain);
  if (!plainLength) throw std::runtime_error("Padding is invalid and cannot be removed.");
  p_plain.resize(*plainLength);
  return true;
}

// Takes bytes that have not been through Locate, so it checks the size itself. The minimum is 16 +
// 16 + 32 = 64, and testing it first keeps the subtraction from wrapping. 80 bytes pass; 70 leave
// 22 for the ciphertext, not whole blocks, and are refused.
bool AESThenHMAC::TagMatches(const Crypto::HmacSha256Key& p_authKey, ByteSpan p_message) {
  // IV, at least one block of ciphertext, tag; the ciphertext is whole blocks.
  if (p_message.size() < kIvSize + 16 + kTagSize || (p_message.size() - kIvSize - kTagSize) % 16 != 0) return false;
  const ByteSpan cipher = p_message.subspan(kIvSize, p_message.size() - kIvSize - kTagSize);
  std::array<std::uint8_t, kTagSize> calcTag{};
  p_authKey.Compute(cipher, calcTag);
  return Crypto::ConstantTimeEquals(calcTag, p_message.last(kTagSize));
}

bool AESThenHMAC::OpenTo(ByteSpan p_encryptedMessage, int p_startIndex, int p_length, ByteSpan p_cryptKey,
                         ByteSpan p_authKey, int p_nonSecretPayloadLength, ByteArray& p_plain) {
  // Runs before the contexts are made, so wrong key sizes throw from here and a refused message
  // costs no key set-up.
  const auto message =
      Locate(p_encryptedMessage, p_startIndex, p_length, p_cryptKey.size(), p_authKey.size(), p_nonSecretPayloadLength);
  if (!message) return false;
  Crypto::Aes256CbcKey cryptKey(p_cryptKey);
  Crypto::HmacSha256Key authKey(p_authKey);
  return OpenWith(cryptKey, authKey, *message, p_nonSecretPayloadLength, p_plain);
}

// An empty array is a valid result, the opening of a sealed empty message; only nullopt means
// refused.
std::optional<ByteArray> AESThenHMAC::SimpleDecrypt(ByteSpan p_encryptedMessage, int p_startIndex, int p_length,
                                                    ByteSpan p_cryptKey, ByteSpan p_authKey,
                                                    int p_nonSecretPayloadLength) const {
  ByteArray plain;
  if (!OpenTo(p_encryptedMessage, p_startIndex, p_length, p_cryptKey, p_authKey, p_nonSecretPayloadLength, plain)) {
    return std::nullopt;
  }
  return plain;
}

std::string AESThenHMAC::SimpleEncrypt(std::string_view p_secretMessage, ByteSpan p_cryptKey, ByteSpan p_authKey,
                                       ByteSpan p_nonSecretPayload) const {
  // Tested before the keys, so empty text with wrong keys reports the missing message; the byte
  // form checks the keys first.
  if (p_secretMessage.empty()) throw ArgumentException("Secret Message Required!", "secretMessage");
  const ByteSpan bytes = AsBytes(p_secretMessage);
  return Crypto::Base64Encode(
      SimpleEncrypt(bytes, 0, static_cast<int>(bytes.size()), p_cryptKey, p_authKey, p_nonSecretPayload));
}

std::optional<std::string> AESThenHMAC::SimpleDecrypt(std::string_view p_encryptedMessage, ByteSpan p_cryptKey,
                                                      ByteSpan p_authKey, int p_nonSecretPayloadLength) const {
  if (p_encryptedMessage.empty()) throw ArgumentException("Encrypted Message Required!", "encryptedMessage");
  const auto sealed = Crypto::Base64Decode(p_encryptedMessage);
  // Text that is not Base64 is refused like a bad message. The empty case has to stop here because
  // Locate would throw for it.
  if (!sealed || sealed->empty()) return std::nullopt;
  auto plain =
      SimpleDecrypt(*sealed, 0, static_cast<int>(sealed->size()), p_cryptKey, p_authKey, p_nonSecretPayloadLength);
  if (!plain) return std::nullopt;
  // The bytes are taken over as they are, with no check that they form valid UTF-8.
  return std::string(plain->begin(), plain->end());
}

}  // namespace Haldor::LiteNetNetworking
