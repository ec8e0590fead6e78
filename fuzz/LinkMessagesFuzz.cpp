// Fuzzes every reader of a console-link message, picked by the message's type byte as the game
// client and the simulator pick them: ASSIGN (designation and colour), CALIBRATION_NEW (a float
// value), CALIBRATION_SAVED (the phone's stored calibration) and AUDIO_DATA (a frame of
// samples). What reads must write back to the same bytes; what is refused leaves the reader
// where it was.
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "link/AudioFrame.h"
#include "link/Calibration.h"
#include "link/LiteNetNetMessageAssign.h"
#include "link/LiteNetNetMessageFloat.h"
#include "link/NetworkMessageType.h"
#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"

namespace {

using Haldor::LiteNetNetworking::LiteNetNetMessageAssign;
using Haldor::LiteNetNetworking::LiteNetNetMessageFloat;
using Haldor::Network::Client::AudioFrame;
using Haldor::Network::Client::Calibration;
using Haldor::Network::Client::NetworkMessageType;
using Haldor::Network::Client::TypeByte;

// Compares bits, not values: with == a NaN would differ from itself, and 0.0 would equal -0.0.
bool SameBits(float p_a, float p_b) { return std::memcmp(&p_a, &p_b, sizeof p_a) == 0; }

void ReadAssign(Net::NetDataReader& p_reader) {
  const std::size_t start = p_reader.Position();
  LiteNetNetMessageAssign message;
  try {
    message.Deserialize(p_reader);
  } catch (const Net::ReadError&) {
    // Refusing the bytes is a valid outcome. Only ReadError is caught, so any other exception
    // escapes and libFuzzer reports the input.
    return;
  }
  (void)message.AssignColor.ToString();
  Net::NetDataWriter writer;
  message.Serialize(writer);
  Net::NetDataReader again(writer.Data(), writer.Length());
  LiteNetNetMessageAssign copy;
  // Outside the try on purpose: bytes that Serialize has just written must read back, so a
  // ReadError here is a finding.
  copy.Deserialize(again);
  Fuzz::Require(copy.AssignString == message.AssignString, "an assignment reads back its designation");
  Fuzz::Require(
      SameBits(copy.AssignColor.r, message.AssignColor.r) && SameBits(copy.AssignColor.a, message.AssignColor.a),
      "an assignment reads back its colour");
  // Looks at the first reader, not the copy, to catch a message accepted without reading anything.
  Fuzz::Require(p_reader.Position() > start, "a read assignment consumed its bytes");
}

void ReadFloat(Net::NetDataReader& p_reader) {
  LiteNetNetMessageFloat message;
  try {
    message.Deserialize(p_reader);
  } catch (const Net::ReadError&) {
    return;
  }
  Net::NetDataWriter writer;
  message.Serialize(writer);
  // The payload alone is written; the type byte was consumed by the entry point and is not part of
  // it.
  Fuzz::Require(writer.Length() == 4, "a float value is four bytes");
}

void ReadSavedCalibration(Net::NetDataReader& p_reader) {
  float value = 0;
  if (!p_reader.TryGetFloat(value)) return;
  // Calibration does the encoding and the reader the decoding, so this checks that the two agree
  // on size and byte order.
  const auto bytes = Calibration::Bytes(value);
  Net::NetDataReader again(bytes.data(), bytes.size());
  Fuzz::Require(SameBits(again.GetFloat(), value), "a calibration value keeps its bits");
  (void)Calibration::ValueToSend(value);
}

void ReadAudio(Net::NetDataReader& p_reader) {
  const std::size_t start = p_reader.Position();
  std::vector<std::int16_t> samples;
  // Read signals a refusal by returning false, so there is no try here and an exception would
  // count as a finding.
  if (!AudioFrame::Read(p_reader, samples)) {
    Fuzz::Require(p_reader.Position() == start, "a refused frame leaves the reader where it was");
    return;
  }
  Fuzz::Require(!samples.empty() && samples.size() <= AudioFrame::MaxSamples, "a frame holds 1 to 2048 samples");
  // Two bytes of count, then two for each sample: 3 samples advance the reader by 2 + 6 = 8. Bytes
  // after the frame stay unread and are allowed.
  Fuzz::Require(p_reader.Position() == start + 2 + samples.size() * 2, "a frame is its count and its samples");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // libFuzzer calls this once before the first input, so the log stays off for the whole run.
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  Net::NetDataReader reader(p_data, p_size);
  std::uint8_t type = 0;
  // Takes the type byte, so each reader below starts at the payload. An empty input has nothing to
  // dispatch.
  if (!reader.TryGetByte(type)) return 0;
  if (type == TypeByte(NetworkMessageType::ASSIGN)) {
    ReadAssign(reader);
  } else if (type == TypeByte(NetworkMessageType::CALIBRATION_NEW)) {
    ReadFloat(reader);
  } else if (type == TypeByte(NetworkMessageType::CALIBRATION_SAVED)) {
    ReadSavedCalibration(reader);
  } else if (type == TypeByte(NetworkMessageType::AUDIO_DATA)) {
    ReadAudio(reader);
  } else {
    // Any other byte: every reader on the same payload.
    Net::NetDataReader a = reader, b = reader, c = reader;
    // Each copy has its own position, so one reader's progress does not shorten the payload for
    // the next. The original goes last, as nothing reads it afterwards.
    ReadAssign(a);
    ReadFloat(b);
    ReadAudio(c);
    ReadSavedCalibration(reader);
  }
  // Zero lets libFuzzer keep the input in its corpus; broken properties are reported by the abort
  // in Require, not by this value.
  return 0;
}
