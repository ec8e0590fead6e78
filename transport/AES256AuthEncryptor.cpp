/*
 * Seals and opens messages with one pairing's keys by two routes to the same format. Encrypt and
 * Decrypt hand the raw keys to AESThenHMAC on each call, while EncryptTo and DecryptTo keep the
 * key contexts from message to message. Verifiers share neither those contexts nor the key
 * members.
 */
#include "transport/AES256AuthEncryptor.h"

#include <openssl/crypto.h>

#include <array>
#include <memory>

namespace Haldor::LiteNetNetworking {

AES256AuthEncryptor::AES256AuthEncryptor(ByteArray p_encryptionKey, ByteArray p_authenticationKey)
    : m_encryptionKey(std::move(p_encryptionKey)), m_authenticationKey(std::move(p_authenticationKey)) {}

AES256AuthEncryptor::~AES256AuthEncryptor() {
  // Keys do not outlive the link in memory.
  OPENSSL_cleanse(m_encryptionKey.data(), m_encryptionKey.size());
  OPENSSL_cleanse(m_authenticationKey.data(), m_authenticationKey.size());
}

ByteArray AES256AuthEncryptor::Encrypt(ByteSpan p_data, int p_startIndex, int p_size) {
  return m_internalEncryptor.SimpleEncrypt(p_data, p_startIndex, p_size, m_encryptionKey, m_authenticationKey);
}

std::optional<ByteArray> AES256AuthEncryptor::Decrypt(ByteSpan p_data, int p_startIndex, int p_size) {
  // The final 0 means no non-secret payload, so the IV starts right at p_startIndex.
  return m_internalEncryptor.SimpleDecrypt(p_data, p_startIndex, p_size, m_encryptionKey, m_authenticationKey, 0);
}

// Call it only after a key size check: EncryptTo does that through CheckKeys, DecryptTo through
// Locate.
void AES256AuthEncryptor::MakeKeyedContexts() {
  if (cryptKey_) return;
  cryptKey_ = std::make_unique<Crypto::Aes256CbcKey>(m_encryptionKey);
  authKey_ = std::make_unique<Crypto::HmacSha256Key>(m_authenticationKey);
}

// p_out must be exactly SealedSize(p_plain.size()) bytes, or SealWith throws.
void AES256AuthEncryptor::EncryptTo(ByteSpan p_plain, std::span<std::uint8_t> p_out) {
  AESThenHMAC::CheckKeys(m_encryptionKey, m_authenticationKey);
  if (p_plain.empty()) throw ArgumentException("Secret Message Required!", "secretMessage");
  MakeKeyedContexts();
  std::array<std::uint8_t, AESThenHMAC::kIvSize> iv{};
  AESThenHMAC::NextIv(iv);
  AESThenHMAC::SealWith(*cryptKey_, *authKey_, p_plain, {}, iv, p_out);
}

// False means the message was refused, by its size and bounds or by its tag. Wrong key sizes, bad
// indexes and bad padding throw instead.
bool AES256AuthEncryptor::DecryptTo(ByteSpan p_data, int p_startIndex, int p_size, ByteArray& p_plain) {
  const auto message =
      AESThenHMAC::Locate(p_data, p_startIndex, p_size, m_encryptionKey.size(), m_authenticationKey.size(), 0);
  if (!message) return false;
  MakeKeyedContexts();
  return AESThenHMAC::OpenWith(*cryptKey_, *authKey_, *message, 0, p_plain);
}

// A key of the wrong size yields an empty Verifier rather than an exception. The lambda captures
// only the shared context, so it can outlive this encryptor, and its copies use the same context.
IEncryptor::Verifier AES256AuthEncryptor::MakeVerifier() const {
  if (m_authenticationKey.size() != AESThenHMAC::kKeySize) return {};
  auto key = std::make_shared<Crypto::HmacSha256Key>(m_authenticationKey);
  return [key](const std::uint8_t* p_data, std::size_t p_size) {
    return AESThenHMAC::TagMatches(*key, ByteSpan(p_data, p_size));
  };
}

}  // namespace Haldor::LiteNetNetworking
