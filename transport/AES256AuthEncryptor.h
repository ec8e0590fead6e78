// The encryptor of a sealed console link: the two 256-bit keys of a pairing over AESThenHMAC.
#pragma once

#include <memory>

#include "platform/crypto/KeyedCiphers.h"
#include "transport/AESThenHMAC.h"
#include "transport/IEncryptor.h"

namespace Haldor::LiteNetNetworking {

class AES256AuthEncryptor final : public IEncryptor {
 public:
  // Sizes are checked when a message is sealed or opened, not here.
  AES256AuthEncryptor(ByteArray p_encryptionKey, ByteArray p_authenticationKey);
  ~AES256AuthEncryptor() override;
  AES256AuthEncryptor(const AES256AuthEncryptor&) = delete;
  AES256AuthEncryptor& operator=(const AES256AuthEncryptor&) = delete;

  ByteArray Encrypt(ByteSpan p_data, int p_startIndex, int p_size) override;
  std::optional<ByteArray> Decrypt(ByteSpan p_data, int p_startIndex, int p_size) override;
  std::size_t SealedSize(std::size_t p_plainSize) const override { return AESThenHMAC::SealedSize(p_plainSize); }
  void EncryptTo(ByteSpan p_plain, std::span<std::uint8_t> p_out) override;
  bool DecryptTo(ByteSpan p_data, int p_startIndex, int p_size, ByteArray& p_plain) override;
  // Checks the tag with an HMAC context of its own (it runs on the net library's thread).
  Verifier MakeVerifier() const override;
  std::string Name() const override { return "AES256AuthEncryptor"; }

 private:
  // The keys' OpenSSL contexts, made at the first message once the sizes are known to be right.
  void MakeKeyedContexts();

  ByteArray m_encryptionKey;
  ByteArray m_authenticationKey;
  AESThenHMAC m_internalEncryptor;
  std::unique_ptr<Crypto::Aes256CbcKey> cryptKey_;
  std::unique_ptr<Crypto::HmacSha256Key> authKey_;
};

}  // namespace Haldor::LiteNetNetworking
