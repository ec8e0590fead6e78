// Ciphers bound to one key give the same answers as the one-shot forms, message after message.
#include <gtest/gtest.h>

#include <array>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Hmac.h"
#include "platform/crypto/KeyedCiphers.h"
#include "tests/crypto/Hex.h"

using Testing::Bytes;
using Testing::FromHex;
using Testing::ToHex;

namespace {

TEST(KeyedCiphers, HmacKeepsItsKeyAcrossMessages) {
  Crypto::HmacSha256Key key(Bytes("Jefe"));
  std::array<std::uint8_t, 32> tag{};
  // Each round after the first starts from a key that has just processed "Hi There", so state left
  // by that message would change the known tag. The last call of the loop leaves the "Hi There"
  // tag in place for the comparison with the one-shot form.
  for (int round = 0; round < 3; ++round) {
    key.Compute(Bytes("what do ya want for nothing?"), tag);
    EXPECT_EQ(ToHex(tag), "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843") << round;
    key.Compute(Bytes("Hi There"), tag);  // another message in between must not disturb the next
  }
  std::array<std::uint8_t, 32> oneShot{};
  Crypto::HmacSha256(Bytes("Jefe"), Bytes("Hi There"), oneShot);
  EXPECT_EQ(tag, oneShot);
}

TEST(KeyedCiphers, AesMatchesTheOneShotFormForEveryIvAndRoundTrips) {
  const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  Crypto::Aes256CbcKey keyed(key);
  const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
  // One keyed object serves all three IVs. If it chained from the previous message instead of
  // taking the IV it is given, the second pass would differ from the one-shot result.
  for (std::uint8_t first : {0x00, 0x01, 0x7f}) {
    std::vector<std::uint8_t> iv = FromHex("000102030405060708090a0b0c0d0e0f");
    iv[0] = first;
    std::vector<std::uint8_t> expected(Crypto::Aes256CbcCipherSize(plain.size()));
    std::vector<std::uint8_t> got(expected.size());
    Crypto::Aes256CbcEncrypt(key, iv, plain, expected);
    ASSERT_EQ(keyed.Encrypt(iv, plain, got), expected.size());
    EXPECT_EQ(got, expected);
    std::vector<std::uint8_t> back(got.size());
    const auto length = keyed.Decrypt(iv, got, back);
    ASSERT_TRUE(length.has_value());
    // The buffer was sized for the ciphertext; Decrypt returns the plain length, and the rest must
    // be cut off before comparing.
    back.resize(*length);
    EXPECT_EQ(back, plain);
  }
  // AES works in 16-byte blocks, so 15 bytes cannot be a CBC ciphertext and Decrypt reports that
  // with nullopt. A 31-byte key is refused by the constructor with an exception.
  std::vector<std::uint8_t> out(16);
  EXPECT_EQ(keyed.Decrypt(FromHex("000102030405060708090a0b0c0d0e0f"), std::vector<std::uint8_t>(15), out),
            std::nullopt);
  EXPECT_THROW(Crypto::Aes256CbcKey(std::vector<std::uint8_t>(31)), std::invalid_argument);
}

}  // namespace
