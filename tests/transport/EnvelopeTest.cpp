/*
 * Checks the sealed message format and the classes that make and open it: AESThenHMAC, which takes
 * its keys with each call, and AES256AuthEncryptor, which is given them once. A fixed sample,
 * sealed with a chosen IV, pins the exact bytes; the other tests change, shift or shorten sealed
 * messages and see whether opening gives the plaintext, nothing or an exception. Refusing a
 * message yields nullopt, while wrong arguments and bad padding under a valid tag throw.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"
#include "transport/AES256AuthEncryptor.h"
#include "transport/AESThenHMAC.h"

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::AESThenHMAC;
using Haldor::LiteNetNetworking::ArgumentException;
using Haldor::LiteNetNetworking::ByteArray;

namespace {

// Reads two digits at a time; an odd digit at the end is ignored, and std::stoi throws when a pair
// does not start with a hex digit.
ByteArray Hex(const std::string& p_hex) {
  ByteArray bytes;
  for (std::size_t i = 0; i + 1 < p_hex.size(); i += 2) {
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(p_hex.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Values wrap after 255, so the 4099-byte message in the size test repeats the same run of 256.
ByteArray Counting(std::size_t p_size, std::uint8_t p_first = 0) {
  ByteArray bytes(p_size);
  for (std::size_t i = 0; i < p_size; ++i) bytes[i] = static_cast<std::uint8_t>(p_first + i);
  return bytes;
}

// The two keys share no byte (0x00 to 0x1F and 0x20 to 0x3F), so mixing them up in a call would
// change the result.
const ByteArray kCryptKey = Counting(32, 0x00);
const ByteArray kAuthKey = Counting(32, 0x20);
// An assignment message, label "Sänger 1", colour 0.25, 0.5, 0.75, 1.
const ByteArray kPlain = Hex("360900000053c3a46e67657220310000803e0000003f0000403f0000803f");
// 80 bytes: the 16-byte IV, the 30 plain bytes padded to 32, and a 32-byte tag.
const ByteArray kSealed = Hex(
    "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb6b3881483819c3bdc1d777419728fc8b12d399585586ebb6746f15d1452d5a65b84f2df2f505d2527"
    "aad7e29713582fe02d9186ba2d79df309fa5400c72b549");

TEST(Envelope, KnownAnswerWithAFixedIv) {
  // SealWithIv writes into a buffer the caller provides, so its size is worked out first.
  ByteArray sealed(AESThenHMAC::SealedSize(kPlain.size()));
  AESThenHMAC::SealWithIv(kPlain, kCryptKey, kAuthKey, {}, Counting(16, 0xa0), sealed);
  EXPECT_EQ(sealed, kSealed);
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  EXPECT_EQ(encryptor.Decrypt(kSealed, 0, static_cast<int>(kSealed.size())), kPlain);
}

TEST(Envelope, SizesFollowTheBlockRule) {
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  // Sealed size is 16 for the IV, the plaintext padded up to the next multiple of 16, and 32 for
  // the tag. A full block still gains a whole block of padding: 15 gives 16+16+32 = 64, but 16
  // gives 16+32+32 = 80. 4099 is padded to 4112 and gives 4160.
  for (auto [plain, sealed] : {std::pair{1, 64}, {5, 64}, {15, 64}, {16, 80}, {31, 80}, {32, 96}, {4099, 4160}}) {
    const ByteArray message = Counting(static_cast<std::size_t>(plain));
    const ByteArray out = encryptor.Encrypt(message, 0, plain);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(sealed)) << plain;
    EXPECT_EQ(encryptor.SealedSize(static_cast<std::size_t>(plain)), static_cast<std::size_t>(sealed));
    EXPECT_EQ(encryptor.Decrypt(out, 0, static_cast<int>(out.size())), message) << plain;
  }
}

TEST(Envelope, EachSealingDrawsAFreshIv) {
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  const ByteArray a = encryptor.Encrypt(kPlain, 0, static_cast<int>(kPlain.size()));
  const ByteArray b = encryptor.Encrypt(kPlain, 0, static_cast<int>(kPlain.size()));
  EXPECT_NE(a, b);
  EXPECT_EQ(encryptor.Decrypt(a, 0, static_cast<int>(a.size())), kPlain);
  EXPECT_EQ(encryptor.Decrypt(b, 0, static_cast<int>(b.size())), kPlain);
}

TEST(Envelope, AnyChangedCiphertextOrTagBitIsRefusedWithoutAnException) {
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  // Starts behind the 16 IV bytes, which the tag does not cover; the next test deals with those.
  for (std::size_t at = 16; at < kSealed.size(); ++at) {
    for (std::uint8_t bit : {0x01, 0x80}) {
      ByteArray tampered = kSealed;
      tampered[at] ^= bit;
      EXPECT_EQ(encryptor.Decrypt(tampered, 0, static_cast<int>(tampered.size())), std::nullopt) << at;
    }
  }
}

// The tag does not cover the IV: the format's known weakness, which the console imposes.
TEST(Envelope, AChangedIvBitIsNotDetectedAndFlipsTheFirstBlock) {
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  ByteArray tampered = kSealed;
  tampered[0] ^= 0x01;
  auto opened = encryptor.Decrypt(tampered, 0, static_cast<int>(tampered.size()));
  ASSERT_TRUE(opened.has_value());
  // The IV is XORed into the first block after decryption, so the flipped bit shows up at the same
  // place in the plaintext: 0x36 becomes 0x37 and the rest is unchanged.
  EXPECT_EQ((*opened)[0], kPlain[0] ^ 0x01);
  EXPECT_TRUE(std::equal(opened->begin() + 1, opened->end(), kPlain.begin() + 1));
}

TEST(Envelope, AValidTagOverBadPaddingThrows) {
  // Only one block: the IV's last byte reaches the padding byte, and the tag does not see it.
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  ByteArray sealed = encryptor.Encrypt(Counting(5), 0, 5);
  // Five bytes leave 11 of padding, so the block ends in 0x0B. The flipped IV bit turns that into
  // 0x4B, or 75, longer than a block can hold.
  sealed[15] ^= 0x40;
  EXPECT_THROW((void)encryptor.Decrypt(sealed, 0, static_cast<int>(sealed.size())), std::runtime_error);
}

TEST(Envelope, OpensFromAnyStartIndexInsideALargerArray) {
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  for (std::size_t before : {1u, 3u, 40u, 200u}) {
    ByteArray packet(before, 0xEE);
    packet.insert(packet.end(), kSealed.begin(), kSealed.end());
    // Seven foreign bytes follow the message, so opening works only if the given length is
    // respected and the tag is not looked for at the end of the array.
    packet.insert(packet.end(), 7, 0xDD);
    ByteArray plain;
    ASSERT_TRUE(encryptor.DecryptTo(packet, static_cast<int>(before), static_cast<int>(kSealed.size()), plain));
    EXPECT_EQ(plain, kPlain);
  }
}

TEST(Envelope, TooShortOrOverrunningMessagesAreRefused) {
  AES256AuthEncryptor encryptor(kCryptKey, kAuthKey);
  // 48 bytes are just an IV and a tag, with no room for the one block that even the shortest
  // message has.
  const ByteArray short48(48, 1);
  EXPECT_EQ(encryptor.Decrypt(short48, 0, 48), std::nullopt);
  Engine::LogCapture log;
  // The length alone fits the 80-byte array, but from index 10 it would run to 90.
  EXPECT_EQ(encryptor.Decrypt(kSealed, 10, static_cast<int>(kSealed.size())), std::nullopt);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Test fail 2 10,0,16,32,80,80"), 1);
}

TEST(Envelope, WrongArgumentsNameTheirParameter) {
  AESThenHMAC envelope;
  const ByteArray k31(31), k33(33), k32(32);
  // Turns a call's ArgumentException into one comparable line, and gives "no error" if the call
  // returns. An exception of another type is not caught and fails the test.
  auto param = [](auto&& p_call) -> std::string {
    try {
      p_call();
    } catch (const ArgumentException& e) {
      return e.ParamName() + ": " + e.Message();
    }
    return "no error";
  };
  EXPECT_EQ(param([&] { envelope.SimpleEncrypt(kPlain, 0, 5, k31, k32); }), "cryptKey: Key needs to be 256 bit!");
  EXPECT_EQ(param([&] { envelope.SimpleEncrypt(kPlain, 0, 5, k32, k33); }), "authKey: Key needs to be 256 bit!");
  EXPECT_EQ(param([&] { envelope.SimpleEncrypt(ByteArray{}, 0, 0, k32, k32); }),
            "secretMessage: Secret Message Required!");
  // Each number fits the 30-byte message by itself; together they reach 40.
  EXPECT_EQ(param([&] { envelope.SimpleEncrypt(kPlain, 20, 20, k32, k32); }),
            "secretMessageLength: Offset and length were out of bounds for the array");
  EXPECT_EQ(param([&] { envelope.SimpleDecrypt(kSealed, 0, 64, k33, k32); }),
            "p_cryptKey: CryptKey needs to be 256 bit!");
  EXPECT_EQ(param([&] { envelope.SimpleDecrypt(kSealed, 0, 64, k32, k31); }),
            "p_authKey: AuthKey needs to be 256 bit!");
  EXPECT_EQ(param([&] { envelope.SimpleDecrypt(kSealed, 0, 0, k32, k32); }),
            "p_encryptedMessage: Encrypted Message Required!");
  // Index 80 is one past the last byte of the 80-byte message, so a start equal to the length is
  // already refused.
  EXPECT_EQ(param([&] { envelope.SimpleDecrypt(kSealed, 80, 10, k32, k32); }),
            "p_startIndex: Start index should be >= 0 && < p_encryptedMessage.Length");
  EXPECT_EQ(param([&] { envelope.SimpleDecrypt(kSealed, 0, 81, k32, k32); }),
            "p_length: Length should be > 0 && <= p_encryptedMessage.Length");
}

TEST(Envelope, TextFormsRoundTripThroughBase64) {
  AESThenHMAC envelope;
  const std::string sealed = envelope.SimpleEncrypt(std::string_view("Sänger 1"), kCryptKey, kAuthKey);
  EXPECT_EQ(sealed.size(), 88u);  // 64 bytes in Base64
  EXPECT_EQ(envelope.SimpleDecrypt(std::string_view(sealed), kCryptKey, kAuthKey), "Sänger 1");
  // Text that is not Base64 counts as a message that cannot be opened and gives nullopt; empty
  // text counts as a wrong argument and throws, in both directions.
  EXPECT_EQ(envelope.SimpleDecrypt(std::string_view("not base64!"), kCryptKey, kAuthKey), std::nullopt);
  EXPECT_THROW(envelope.SimpleEncrypt(std::string_view(""), kCryptKey, kAuthKey), ArgumentException);
  EXPECT_THROW(envelope.SimpleDecrypt(std::string_view(""), kCryptKey, kAuthKey), ArgumentException);
  EXPECT_EQ(envelope.NewKey().size(), 32u);
  EXPECT_NE(envelope.NewKey(), envelope.NewKey());
}

}  // namespace
