// Fuzzes the opening of a sealed link message under the fixed keys of one pairing. The first byte
// picks how the rest is used:
//   0: the rest is a datagram's sealed part, opened as the link opens it (and through the
//      allocating form with a non-secret prefix);
//   1: the rest is ciphertext that gets a valid tag, so the decryption and padding check run on
//      arbitrary blocks;
//   2: the rest is a message that is sealed, then has one byte changed: it must be refused unless
//      the byte is in the IV (the tag does not cover it), and must open to itself unchanged;
//   3: the rest is the Base64 text form.
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/crypto/Hmac.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/AESThenHMAC.h"

namespace {

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::AESThenHMAC;
using Haldor::LiteNetNetworking::ByteArray;

ByteArray Key(std::uint8_t p_step) {
  ByteArray key(AESThenHMAC::kKeySize);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * p_step + 1);
  return key;
}
const ByteArray kEnc = Key(7);
const ByteArray kAuth = Key(13);

void OpenRaw(std::span<const std::uint8_t> p_bytes, std::uint8_t p_prefix) {
  AES256AuthEncryptor encryptor(kEnc, kAuth);
  ByteArray plain;
  const int size = static_cast<int>(p_bytes.size());
  try {
    (void)encryptor.DecryptTo(p_bytes, 0, size, plain);
  } catch (const std::exception&) {
  }
  try {
    (void)AESThenHMAC().SimpleDecrypt(p_bytes, p_prefix % 8, size - p_prefix % 8, kEnc, kAuth, p_prefix / 8);
  } catch (const std::exception&) {
  }
}

void OpenWithValidTag(std::span<const std::uint8_t> p_bytes) {
  // [IV][cipher][tag over cipher]
  if (p_bytes.size() < AESThenHMAC::kIvSize + 1) return;
  ByteArray message(p_bytes.begin(), p_bytes.end());
  message.resize(p_bytes.size() + AESThenHMAC::kTagSize);
  const std::span<const std::uint8_t> cipher(message.data() + AESThenHMAC::kIvSize,
                                             p_bytes.size() - AESThenHMAC::kIvSize);
  Crypto::HmacSha256(kAuth, cipher, std::span<std::uint8_t, 32>(message.data() + p_bytes.size(), 32));
  AES256AuthEncryptor encryptor(kEnc, kAuth);
  ByteArray plain;
  try {
    Fuzz::Require(encryptor.DecryptTo(message, 0, static_cast<int>(message.size()), plain), "a valid tag is accepted");
    Fuzz::Require(plain.size() < cipher.size(), "the padding is removed");
  } catch (const std::runtime_error&) {
    // a bad padding after a good tag
  }
}

void SealChangeOpen(Fuzz::Input& p_input) {
  const std::uint8_t where = p_input.Byte();
  const std::uint8_t flip = p_input.Byte() | 1;
  const auto plain = p_input.Rest();
  if (plain.empty()) return;
  AES256AuthEncryptor encryptor(kEnc, kAuth);
  ByteArray sealed(encryptor.SealedSize(plain.size()));
  encryptor.EncryptTo(plain, sealed);
  ByteArray opened;
  Fuzz::Require(encryptor.DecryptTo(sealed, 0, static_cast<int>(sealed.size()), opened), "a sealed message opens");
  Fuzz::Require(opened == ByteArray(plain.begin(), plain.end()), "a sealed message opens to itself");
  const std::size_t index = where % sealed.size();
  sealed[index] ^= flip;
  bool accepted = false;
  try {
    accepted = encryptor.DecryptTo(sealed, 0, static_cast<int>(sealed.size()), opened);
  } catch (const std::exception&) {
  }
  Fuzz::Require(!accepted || index < AESThenHMAC::kIvSize, "a changed ciphertext or tag is refused");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  Fuzz::Input input(p_data, p_size);
  const std::uint8_t mode = input.Byte();
  switch (mode % 4) {
    case 0:
      OpenRaw(input.Rest(), mode / 4);
      break;
    case 1:
      OpenWithValidTag(input.Rest());
      break;
    case 2:
      SealChangeOpen(input);
      break;
    default:
      try {
        (void)AESThenHMAC().SimpleDecrypt(input.RestText(), kEnc, kAuth, mode / 4 % 4);
      } catch (const std::exception&) {
      }
      break;
  }
  return 0;
}
