// AES-256-CBC against NIST SP 800-38A and the link's sealing vector; Triple-DES, MD5 and the
// random generator.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <stdexcept>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Digest.h"
#include "platform/crypto/Hmac.h"
#include "platform/crypto/Random.h"
#include "platform/crypto/TripleDes.h"
#include "tests/crypto/Hex.h"

using Testing::Bytes;
using Testing::FromHex;
using Testing::ToHex;

namespace {

std::vector<std::uint8_t> Encrypt(const std::vector<std::uint8_t>& p_key, const std::vector<std::uint8_t>& p_iv,
                                  const std::vector<std::uint8_t>& p_plain) {
  std::vector<std::uint8_t> out(Crypto::Aes256CbcCipherSize(p_plain.size()));
  out.resize(Crypto::Aes256CbcEncrypt(p_key, p_iv, p_plain, out));
  return out;
}

TEST(Aes256Cbc, MatchesNistSp80038aF25AndAddsOneBlockOfPadding) {
  const auto key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex(
      "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17"
      "ad2b417be66c3710");
  const std::string nist =
      "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fc"
      "da6c19078c6a9d1b";
  const auto cipher = Encrypt(key, iv, plain);
  ASSERT_EQ(cipher.size(), 80u);  // 64 bytes of text gain a whole block of padding
  EXPECT_EQ(ToHex(cipher).substr(0, 128), nist);

  std::vector<std::uint8_t> back(cipher.size());
  const auto length = Crypto::Aes256CbcDecrypt(key, iv, cipher, back);
  ASSERT_TRUE(length.has_value());
  back.resize(*length);
  EXPECT_EQ(back, plain);
}

TEST(Aes256Cbc, ReproducesTheLinkSealingVector) {
  // The sealed message of the console link: IV, AES-256-CBC ciphertext, HMAC-SHA256 of the
  // ciphertext alone.
  const auto encKey = FromHex("000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  const auto authKey = FromHex("202122232425262728292a2b2c2d2e2f303132333435363738393a3b3c3d3e3f");
  const auto iv = FromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
  const auto plain = FromHex("360900000053c3a46e67657220310000803e0000003f0000403f0000803f");
  const auto cipher = Encrypt(encKey, iv, plain);
  std::array<std::uint8_t, Crypto::kHmacSha256Size> tag{};
  Crypto::HmacSha256(authKey, cipher, tag);
  EXPECT_EQ(ToHex(iv) + ToHex(cipher) + ToHex(tag),
            "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb6b3881483819c3bdc1d777419728fc8b12d399585586ebb6746f15d1452d5a65b84f2df2f"
            "505d2527aad7e29713582fe02d9186ba2d79df309fa5400c72b549");
}

TEST(Aes256Cbc, SizesFollowThePaddingRuleAndBadInputIsRefused) {
  const std::vector<std::uint8_t> key(32, 7);
  const std::vector<std::uint8_t> iv(16, 9);
  for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 4099u}) {
    const std::vector<std::uint8_t> plain(size, 0x5a);
    const auto cipher = Encrypt(key, iv, plain);
    EXPECT_EQ(cipher.size(), (size / 16 + 1) * 16) << size;
    std::vector<std::uint8_t> back(cipher.size());
    const auto length = Crypto::Aes256CbcDecrypt(key, iv, cipher, back);
    ASSERT_TRUE(length) << size;
    EXPECT_EQ(*length, size);
  }
  std::vector<std::uint8_t> out(64);
  EXPECT_THROW(Crypto::Aes256CbcEncrypt(std::vector<std::uint8_t>(31), iv, key, out), std::invalid_argument);
  EXPECT_THROW(Crypto::Aes256CbcEncrypt(key, std::vector<std::uint8_t>(15), key, out), std::invalid_argument);
  EXPECT_THROW(Crypto::Aes256CbcEncrypt(key, iv, std::vector<std::uint8_t>(32), std::span(out).first(32)),
               std::invalid_argument);
  EXPECT_FALSE(Crypto::Aes256CbcDecrypt(key, iv, std::vector<std::uint8_t>(15), out));
  EXPECT_FALSE(Crypto::Aes256CbcDecrypt(key, iv, std::vector<std::uint8_t>{}, out));
  // CBC: flipping a bit of the first block flips the same bit of the second plaintext block, here
  // the last padding byte (16 -> 17), which must be refused rather than returned.
  auto cipher = Encrypt(key, iv, std::vector<std::uint8_t>(16, 1));
  ASSERT_EQ(cipher.size(), 32u);
  cipher[15] ^= 0x01;
  EXPECT_FALSE(Crypto::Aes256CbcDecrypt(key, iv, cipher, out));
}

TEST(TripleDes, TwoKeyEcbMatchesKnownAnswers) {
  // With K1 = K2 the EDE construction is single DES: the classic "Now is t" vector.
  const auto sameKeys = FromHex("0123456789abcdef0123456789abcdef");
  const auto single =
      Crypto::TripleDesEcbEncrypt(std::span<const std::uint8_t, 16>(sameKeys.data(), 16), FromHex("4e6f772069732074"));
  ASSERT_EQ(single.size(), 16u);  // one block of text, one of padding
  EXPECT_EQ(ToHex(single).substr(0, 16), "3fa40e8a984d4815");

  // A true two-key vector, computed with the openssl command-line tool (des-ede-ecb).
  const auto key = FromHex("0123456789abcdeffedcba9876543210");
  const std::span<const std::uint8_t, 16> keySpan(key.data(), 16);
  const auto cipher = Crypto::TripleDesEcbEncrypt(keySpan, Bytes("Now is the time for all "));
  EXPECT_EQ(ToHex(cipher), "d80a0d8b2bae5e4e6a0094171abcfc2775d2235a706e232c2e24eeb85aef49ae");
  const auto plain = Crypto::TripleDesEcbDecrypt(keySpan, cipher);
  ASSERT_TRUE(plain);
  EXPECT_EQ(*plain, Bytes("Now is the time for all "));
}

TEST(TripleDes, DecryptRefusesPartialBlocksAndBadPadding) {
  const auto key = FromHex("00112233445566778899aabbccddeeff");
  const std::span<const std::uint8_t, 16> keySpan(key.data(), 16);
  EXPECT_FALSE(Crypto::TripleDesEcbDecrypt(keySpan, std::vector<std::uint8_t>(7)));
  EXPECT_FALSE(Crypto::TripleDesEcbDecrypt(keySpan, std::vector<std::uint8_t>{}));
  const auto empty = Crypto::TripleDesEcbEncrypt(keySpan, {});
  EXPECT_EQ(empty.size(), 8u);
  const auto otherKey = FromHex("ffeeddccbbaa99887766554433221100");
  // Under another key the padding check fails for this block (fixed input, so deterministic).
  EXPECT_FALSE(Crypto::TripleDesEcbDecrypt(std::span<const std::uint8_t, 16>(otherKey.data(), 16), empty));
}

TEST(Md5, MatchesRfc1321) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  for (const auto& [text, digest] : cases) EXPECT_EQ(ToHex(Crypto::Md5(text)), digest) << text;
}

TEST(RandomBytes, FillsTheWholeBufferWithFreshBytes) {
  std::set<std::string> seen;
  for (int i = 0; i < 8; ++i) {
    std::array<std::uint8_t, 32> bytes{};
    Crypto::RandomBytes(bytes);
    seen.insert(ToHex(bytes));
  }
  EXPECT_EQ(seen.size(), 8u);  // 256-bit values do not repeat
  std::vector<std::uint8_t> big(100000, 0);
  Crypto::RandomBytes(big);
  int zeros = 0;
  for (const auto byte : big) zeros += byte == 0;
  EXPECT_LT(zeros, 1000);   // about 390 expected; an unfilled tail would show thousands
  Crypto::RandomBytes({});  // nothing to fill is fine
}

}  // namespace
