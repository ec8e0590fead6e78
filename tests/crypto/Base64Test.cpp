// Base64 against RFC 4648, and the strict decoder's refusals.
#include <gtest/gtest.h>

#include "platform/crypto/Base64.h"
#include "tests/crypto/Hex.h"

namespace {

TEST(Base64, EncodesAndDecodesTheRfc4648Vectors) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : cases) {
    EXPECT_EQ(Crypto::Base64Encode(plain), encoded) << plain;
    const auto decoded = Crypto::Base64Decode(encoded);
    ASSERT_TRUE(decoded) << encoded;
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), plain);
  }
  // All 256 byte values, including those that give "+" and "/".
  std::vector<std::uint8_t> all(256);
  for (int i = 0; i < 256; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
  const std::string text = Crypto::Base64Encode(all);
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Crypto::Base64Decode(text), all);
}

TEST(Base64, RefusesAnythingButCanonicalText) {
  const std::vector<std::string> refused = {
      "Zg",        // no padding
      "Zg=",       // short padding
      "Zm9v\n",    // line break
      "Zm 9v",     // white space
      "YQ==YQ==",  // padding in the middle
      "Z===",      // three padding characters
      "====",      // padding only
      "Zh==",      // stray bits in the last character
      "Zm9=",      // stray bits before one "="
      "Zm9v*A==",  // outside the alphabet
      "Zm9v-_==",  // the URL-safe alphabet is another alphabet
      std::string("Zg=\0", 4),
  };
  for (const auto& text : refused) EXPECT_FALSE(Crypto::Base64Decode(text).has_value()) << text;
}

}  // namespace
