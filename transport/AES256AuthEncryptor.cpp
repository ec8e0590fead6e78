#include "transport/AES256AuthEncryptor.h"

#include <openssl/crypto.h>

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
  return m_internalEncryptor.SimpleDecrypt(p_data, p_startIndex, p_size, m_encryptionKey, m_authenticationKey, 0);
}

void AES256AuthEncryptor::EncryptTo(ByteSpan p_plain, std::span<std::uint8_t> p_out) {
  if (p_plain.empty()) throw ArgumentException("Secret Message Required!", "secretMessage");
  AESThenHMAC::SealTo(p_plain, m_encryptionKey, m_authenticationKey, {}, p_out);
}

bool AES256AuthEncryptor::DecryptTo(ByteSpan p_data, int p_startIndex, int p_size, ByteArray& p_plain) {
  return AESThenHMAC::OpenTo(p_data, p_startIndex, p_size, m_encryptionKey, m_authenticationKey, 0, p_plain);
}

}  // namespace Haldor::LiteNetNetworking
