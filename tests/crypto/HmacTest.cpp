// HMAC-SHA256 against RFC 4231, and the tag comparison.
#include <gtest/gtest.h>

#include <array>

#include "platform/crypto/Hmac.h"
#include "tests/crypto/Hex.h"

using Testing::Bytes;
using Testing::FromHex;
using Testing::ToHex;

namespace {

// The expected tag is lower-case hex, the form ToHex writes, because the comparison is between
// texts. The name only labels a failure.
struct HmacCase {
  const char* name;
  std::vector<std::uint8_t> key;
  std::vector<std::uint8_t> data;
  const char* tag;
};

// HmacSha256 fills a caller-owned buffer of fixed size. Turning the whole of it into hex makes a
// failure print both tags in readable form.
std::string Tag(const std::vector<std::uint8_t>& p_key, const std::vector<std::uint8_t>& p_data) {
  std::array<std::uint8_t, Crypto::kHmacSha256Size> tag{};
  Crypto::HmacSha256(p_key, p_data, tag);
  return ToHex(tag);
}

TEST(HmacSha256, MatchesTheRfc4231Vectors) {
  // The keys run from 4 bytes to 131. SHA-256 works in 64-byte blocks, so the 131-byte keys take
  // the path that hashes the key first, while the shorter ones are padded to a block.
  const std::vector<HmacCase> cases = {
      {"case 1", std::vector<std::uint8_t>(20, 0x0b), Bytes("Hi There"),
       "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
      {"case 2", Bytes("Jefe"), Bytes("what do ya want for nothing?"),
       "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
      {"case 3", std::vector<std::uint8_t>(20, 0xaa), std::vector<std::uint8_t>(50, 0xdd),
       "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
      {"case 4", FromHex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::vector<std::uint8_t>(50, 0xcd),
       "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
      {"case 6 (key longer than a block)", std::vector<std::uint8_t>(131, 0xaa),
       Bytes("Test Using Larger Than Block-Size Key - Hash Key First"),
       "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
      {"case 7", std::vector<std::uint8_t>(131, 0xaa),
       Bytes("This is a test using a larger than block-size key and a larger than block-size data. The key needs to "
             "be hashed before being used by the HMAC algorithm."),
       "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
  };
  for (const auto& entry : cases) {
    EXPECT_EQ(Tag(entry.key, entry.data), entry.tag) << entry.name;
    // The same context serves the next call: a second run must not be disturbed by the first.
    EXPECT_EQ(Tag(entry.key, entry.data), entry.tag) << entry.name << " (again)";
  }
}

TEST(HmacSha256, EmptyKeyAndEmptyDataGiveTheirKnownTag) {
  // HMAC-SHA256("", "") from the RFC 2104 construction.
  EXPECT_EQ(Tag({}, {}), "b613679a0814d9ec772f95d778c35fc5ff1697c493715653c6c712144292c5ad");
}

TEST(ConstantTimeEquals, TellsEqualFromAnySingleDifference) {
  const auto a = FromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
  EXPECT_TRUE(Crypto::ConstantTimeEquals(a, a));
  // Two variants per byte, bit 0 and bit 7, make 64 for the 32 bytes. A comparison that skipped a
  // position or dropped the top or bottom bit would fail here.
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int bit = 0; bit < 8; bit += 7) {
      // A fresh copy per variant keeps the difference to exactly one bit; flips made in one shared
      // buffer would pile up.
      auto b = a;
      b[i] ^= static_cast<std::uint8_t>(1u << bit);
      EXPECT_FALSE(Crypto::ConstantTimeEquals(a, b)) << "byte " << i << " bit " << bit;
    }
  }
  // The first 31 bytes agree, so only the length can make this unequal. Two empty inputs, next,
  // count as equal.
  EXPECT_FALSE(Crypto::ConstantTimeEquals(a, std::span(a).first(31)));
  EXPECT_TRUE(Crypto::ConstantTimeEquals({}, {}));
}

}  // namespace
