// The console link's bytes: type codes, the assign and float payloads, the calibration report and
// the audio frame, checked against the exact bytes the console game reads and writes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/AudioData.h"
#include "link/AudioFrame.h"
#include "link/Calibration.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/LiteNetNetMessageFloat.h"
#include "link/NetworkMessageType.h"
#include "link/NetworkMsg.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"
#include "tests/support/TestRuntime.h"

using Haldor::LiteNetNetworking::Color;
using Haldor::LiteNetNetworking::LiteNetNetMessageAssign;
using Haldor::LiteNetNetworking::LiteNetNetMessageFloat;
using Haldor::Network::Client::AudioFrame;
using Haldor::Network::Client::Calibration;
using Haldor::Network::Client::MessageTypeOf;
using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::NetworkMsg;
using Haldor::Network::Client::TypeByte;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Turns pairs of hex digits, in either case, into bytes. Spaces may stand between pairs but not
// inside one, and a single digit left at the end is ignored.
Bytes Hex(const std::string& p_hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < p_hex.size(); i += 2) {
    if (p_hex[i] == ' ') {
      // Stepping back one before the loop adds two moves on by exactly one character. In "3B 06"
      // the space is at 2, so i becomes 1 and then 3, where "06" starts.
      --i;
      continue;
    }
    out.push_back(static_cast<std::uint8_t>(std::stoi(p_hex.substr(i, 2), nullptr, 16)));
  }
  return out;
}

// Copies the bytes out, so the result stays valid when the writer is reset or destroyed.
Bytes Written(const Net::NetDataWriter& p_writer) {
  Bytes bytes(p_writer.Data(), p_writer.Data() + p_writer.Length());
  return bytes;
}

// Puts the type byte in front of the payload, as on the link. A null payload gives a message of
// the type byte alone.
Bytes Message(NetworkMessageType p_type, const Haldor::LiteNetNetworking::BaseLiteNetHaldorMessage* p_payload) {
  Net::NetDataWriter writer;
  writer.Put(TypeByte(p_type));
  if (p_payload) p_payload->Serialize(writer);
  return Written(writer);
}

// The codes run without a gap from '0' (48) to ';' (59), as ':' and ';' follow '9' in ASCII. The
// bytes just outside, 47 and 60, must give no type. Both directions are checked, since the sender
// uses one and the receiver the other.
TEST(NetworkMessageType, EveryTypeIsItsCharactersCode) {
  const std::pair<NetworkMessageType, char> table[] = {
      {NetworkMessageType::MIC_ON, '0'},
      {NetworkMessageType::MIC_OFF, '1'},
      {NetworkMessageType::PAUSE, '2'},
      {NetworkMessageType::RESUME, '3'},
      {NetworkMessageType::MIC_VOLUME, '4'},
      {NetworkMessageType::INFOS, '5'},
      {NetworkMessageType::ASSIGN, '6'},
      {NetworkMessageType::RECONNECT, '7'},
      {NetworkMessageType::DISCONNECT, '8'},
      {NetworkMessageType::CALIBRATION_NEW, '9'},
      {NetworkMessageType::CALIBRATION_SAVED, ':'},
      {NetworkMessageType::AUDIO_DATA, ';'},
  };
  for (const auto& [type, character] : table) {
    EXPECT_EQ(static_cast<std::uint16_t>(type), static_cast<std::uint16_t>(character));
    EXPECT_EQ(TypeByte(type), static_cast<std::uint8_t>(character));
    EXPECT_EQ(MessageTypeOf(static_cast<std::uint8_t>(character)), type);
  }
  EXPECT_EQ(MessageTypeOf(47), std::nullopt);
  EXPECT_EQ(MessageTypeOf(60), std::nullopt);
  EXPECT_EQ(ToString(NetworkMessageType::CALIBRATION_SAVED), "CALIBRATION_SAVED");
}

// These messages have no payload: 32 and 33 are the hex codes of the characters '2' and '3'.
TEST(NetworkMsg, PauseAndResumeAreOneByteEach) {
  const NetworkMsg pause(NetworkMessageType::PAUSE);
  const NetworkMsg resume(NetworkMessageType::RESUME);
  EXPECT_EQ(Message(pause.MessageType, nullptr), Hex("32"));
  EXPECT_EQ(Message(resume.MessageType, nullptr), Hex("33"));
}

// After the type byte come a four-byte count, the text and four floats, all with the lowest byte
// first, so 1.0 (3F800000) is written 0000803F. The count is in bytes, not characters: the UTF-8
// case has 8 characters, but its umlaut takes two bytes, so the count is 9.
TEST(LiteNetNetMessageAssign, WritesTextThenTheFourChannels) {
  struct Case {
    const char* name;
    LiteNetNetMessageAssign message;
    std::string hex;
  };
  const Case cases[] = {
      {"designation 1 in opaque white", {"1", Color{1, 1, 1, 1}}, "36 01000000 31 0000803F 0000803F 0000803F 0000803F"},
      {"no designation: count 0, no text bytes",
       {"", Color{1, 0, 0, 1}},
       "36 00000000 0000803F 00000000 00000000 0000803F"},
      {"UTF-8 designation",
       {"S\xC3\xA4nger 1", Color{0.25f, 0.5f, 0.75f, 1}},
       "360900000053c3a46e67657220310000803e0000003f0000403f0000803f"},
  };
  for (const auto& c : cases) {
    const Bytes bytes = Message(NetworkMessageType::ASSIGN, &c.message);
    EXPECT_EQ(bytes, Hex(c.hex)) << c.name;
    // The receiver reads the type byte, then the payload back.
    Net::NetDataReader reader(bytes.data(), bytes.size());
    EXPECT_EQ(reader.GetByte(), TypeByte(NetworkMessageType::ASSIGN));
    LiteNetNetMessageAssign read;
    read.Deserialize(reader);
    EXPECT_EQ(read.AssignString, c.message.AssignString) << c.name;
    EXPECT_EQ(read.AssignColor, c.message.AssignColor) << c.name;
    // Nothing may be left over, or the reader and the writer disagree about the layout.
    EXPECT_EQ(reader.AvailableBytes(), 0u) << c.name;
  }
  // One type byte, four count bytes, no text and four floats of four bytes: 1 + 4 + 0 + 16 = 21.
  EXPECT_EQ(Message(NetworkMessageType::ASSIGN, &cases[1].message).size(), 21u);
}

// FFFFFFFF is -1 as a signed count. It is read like a count of 0: the old text is cleared, no text
// bytes are skipped, and the colour starts right after the count.
TEST(LiteNetNetMessageAssign, ANegativeCountReadsAsNoDesignation) {
  const Bytes bytes = Hex("FFFFFFFF 0000803F 0000003F 00000000 0000803F");
  Net::NetDataReader reader(bytes.data(), bytes.size());
  LiteNetNetMessageAssign read("old", Color{});
  read.Deserialize(reader);
  EXPECT_EQ(read.AssignString, "");
  EXPECT_EQ(read.AssignColor, (Color{1, 0.5f, 0, 1}));
  EXPECT_EQ(read.AssignColor.ToString(), "RGBA(1.000, 0.500, 0.000, 1.000)");
}

// The message must change only once everything has been read. In the third case the text "1" is
// complete and only the colour is cut short, yet the old text has to stay, so the fields cannot be
// assigned one by one while reading.
TEST(LiteNetNetMessageAssign, ACountBeyondThePayloadOrAShortColourFailsAndKeepsTheMessage) {
  const std::string cases[] = {
      "FFFFFF7F 31",                             // 2 GiB announced, one byte there: no allocation
      "05000000 3132",                           // five announced, two there
      "01000000 31 0000803F 0000803F 0000803F",  // the alpha channel is missing
      "",                                        // nothing at all
  };
  for (const auto& hex : cases) {
    const Bytes bytes = Hex(hex);
    Net::NetDataReader reader(bytes.data(), bytes.size());
    LiteNetNetMessageAssign read("kept", Color{0.5f, 0.5f, 0.5f, 0.5f});
    EXPECT_THROW(read.Deserialize(reader), Net::ReadError) << hex;
    EXPECT_EQ(read.AssignString, "kept") << hex;
    EXPECT_EQ(read.AssignColor, (Color{0.5f, 0.5f, 0.5f, 0.5f})) << hex;
  }
}

// The bytes are those of 3E4CCCCD, the float nearest to 0.2, lowest first. They come back
// unchanged, so the exact comparison holds. The reader starts one byte in because the payload does
// not include the type byte, and three bytes are too few for a float.
TEST(LiteNetNetMessageFloat, OneFloatAfterTheTypeByte) {
  const LiteNetNetMessageFloat calibration(0.2f);
  const Bytes bytes = Message(NetworkMessageType::CALIBRATION_NEW, &calibration);
  EXPECT_EQ(bytes, Hex("39 CDCC4C3E"));
  Net::NetDataReader reader(bytes.data() + 1, bytes.size() - 1);
  LiteNetNetMessageFloat read;
  read.Deserialize(reader);
  EXPECT_EQ(read.FloatValue, 0.2f);
  Net::NetDataReader shortReader(bytes.data() + 1, 3);
  EXPECT_THROW(read.Deserialize(shortReader), Net::ReadError);
}

// A stored value above 5 is taken as thousandths and divided by 1000, so 120 becomes 0.12; 5
// itself and anything below it in the table go out unchanged. With nothing stored, -1 is sent.
TEST(Calibration, TheSavedReportCarriesTheStoredValueInItsUnit) {
  Testing::TestRuntime rt;
  struct Case {
    const char* name;
    bool store;
    float stored;
    std::string hex;
  };
  const Case cases[] = {
      {"nothing stored sends -1", false, 0, "3A 000080BF"},
      {"120 thousandths send 0.12", true, 120, "3A 8FC2F53D"},
      {"a value of 5 or less is sent as it is", true, 3.5f, "3A 00006040"},
      {"exactly 5 is not divided", true, 5, "3A 0000A040"},
  };
  for (const auto& c : cases) {
    // Clears what an earlier case or run stored; otherwise "nothing stored" could find a value.
    Engine::PlayerPrefs::DeleteAll();
    if (c.store) Engine::PlayerPrefs::SetFloat(Calibration::PrefsKey, c.stored);
    Net::NetDataWriter writer;
    Calibration::WriteSaved(writer);
    EXPECT_EQ(Written(writer), Hex(c.hex)) << c.name;
    // The four raw bytes are the writer's own float encoding.
    Net::NetDataWriter plain;
    plain.Put(Calibration::StoredValueToSend());
    // Skips the type byte and compares the four bytes after it.
    EXPECT_EQ(Bytes(writer.Data() + 1, writer.Data() + 5), Written(plain)) << c.name;
  }
  EXPECT_FLOAT_EQ(Calibration::ValueToSend(120.0f), 0.12f);
}

// Places the samples in a window that starts at 10 and not at 0, so the frame code has to respect
// the offset. The capacity of size + 16 leaves 6 places behind the window. The length is set
// before the loop because the loop runs up to it.
AudioData Pending(const std::vector<float>& p_samples) {
  AudioData data;
  data.Capacity(static_cast<int>(p_samples.size()) + 16);
  data.Offset(10);
  data.Length(static_cast<int>(p_samples.size()));
  for (int i = 0; i < data.Length(); ++i) data.Item(i, p_samples[static_cast<std::size_t>(i)]);
  return data;
}

// The length field counts bytes, so three samples give 0600. Samples are scaled by 32767 and
// rounded down, not towards zero: 0.5 gives 16383 (FF3F) and -0.5 gives -16384 (00C0).
TEST(AudioFrame, ThreeSamplesMakeTheNineByteFrame) {
  AudioData data = Pending({0.5f, -0.5f, 1.0f});
  Net::NetDataWriter writer;
  EXPECT_EQ(AudioFrame::Write(writer, data), 3);
  EXPECT_EQ(Written(writer), Hex("3B 0600 FF3F 00C0 FF7F"));
  EXPECT_EQ(data.Length(), 0) << "written samples leave the window";

  // The game client's way: a reused buffer, the length bytes in place, the type byte by Send.
  AudioData again = Pending({0.5f, -0.5f, 1.0f, 0.0f, -1.0f});
  // Two bytes more than the largest sample data, for the length field. The type byte has no place
  // in this buffer.
  std::vector<std::uint8_t> buffer(AudioFrame::audioPaquetSize + 2);
  const int used = AudioFrame::FillPayload(buffer, again);
  // Two length bytes and five samples of two bytes each make 12.
  EXPECT_EQ(used, 12);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + used), Hex("0A00 FF3F 00C0 FF7F 0000 0180"));
  // Write takes the samples out of the window, but FillPayload does not, so its caller has to do
  // that after sending.
  EXPECT_EQ(again.Length(), 5) << "filling alone consumes nothing";
}

// A frame holds at most 2048 samples: 4096 bytes, plus two for the length and one for the type,
// which is the limit of 4099 below. 5000 samples thus split into 2048, 2048 and 904.
TEST(AudioFrame, FiveThousandSamplesGoAsTwoFullFramesAndA904SampleOne) {
  std::vector<float> samples(5000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
  AudioData data = Pending(samples);
  std::vector<int> counts;
  std::vector<std::int16_t> received;
  Net::NetDataWriter writer;
  // Ends because each Write shortens the window by the samples it took.
  while (data.Length() != 0) {
    // The writer is reused, and without the reset each frame would be added behind the one before.
    writer.Reset();
    counts.push_back(AudioFrame::Write(writer, data));
    ASSERT_LE(writer.Length(), 4099u);
    Net::NetDataReader reader(writer.Data(), writer.Length());
    ASSERT_EQ(reader.GetByte(), TypeByte(NetworkMessageType::AUDIO_DATA));
    std::vector<std::int16_t> frame;
    ASSERT_TRUE(AudioFrame::Read(reader, frame));
    received.insert(received.end(), frame.begin(), frame.end());
  }
  EXPECT_EQ(counts, (std::vector<int>{2048, 2048, 904}));
  ASSERT_EQ(received.size(), samples.size());
  // The samples repeat every 100, so a step of 499 lands on a different value each time, and its
  // 11 checks reach into all three frames.
  for (std::size_t i = 0; i < samples.size(); i += 499) {
    EXPECT_EQ(received[i], static_cast<std::int16_t>(std::floor(samples[i] * 32767.0f))) << i;
  }
}

// Read answers false where the other messages throw, even when the count itself is cut off. 0110
// is 4097 with the lowest byte first, one more than the largest frame, and FFFF is -1 as a signed
// 16-bit count.
TEST(AudioFrame, ReadRefusesCountsTheFrameCannotHold) {
  const std::string cases[] = {
      "0000",           // no samples
      "0300 000000",    // odd byte count
      "0110",           // 4097 bytes announced
      "FFFF",           // negative
      "0800 01000200",  // eight announced, four there
      "02",             // the count itself is cut
  };
  for (const auto& hex : cases) {
    const Bytes bytes = Hex(hex);
    Net::NetDataReader reader(bytes.data(), bytes.size());
    std::vector<std::int16_t> frame;
    EXPECT_FALSE(AudioFrame::Read(reader, frame)) << hex;
    // A refused frame leaves the reader where it was, before the count, so a failed Read consumes
    // nothing.
    EXPECT_EQ(reader.Position(), 0u) << hex;
  }
}

}  // namespace
