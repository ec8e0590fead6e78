// The AUDIO_DATA frame: ';', an int16 count B of sample bytes (2 ≤ B ≤ 4096), then B / 2 int16
// samples, oldest first. At most 2048 samples, 4099 bytes before sealing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "audio/AudioData.h"
#include "platform/net/NetDataReader.h"
#include "platform/net/NetDataWriter.h"

namespace Haldor::Network::Client {

class AudioFrame {
 public:
  // Sample bytes per frame.
  static constexpr int audioPaquetSize = 4096;
  static constexpr int MaxSamples = audioPaquetSize / AudioData::SampleSize;

  // The frame after its type byte, into a buffer of at least p_paquetSize + 2 bytes: up to
  // p_paquetSize bytes of samples from the window's start at byte 2, then B in bytes 0 and 1.
  // Returns the bytes used (2 + B); the samples stay in the window.
  static int FillPayload(std::span<std::uint8_t> p_buffer, AudioData& p_samples, int p_paquetSize = audioPaquetSize);

  // Appends a whole frame (type byte included) to the writer, in place, and removes the
  // samples written from the window. Returns the samples written; nothing is written for an
  // empty window.
  static int Write(Net::NetDataWriter& p_writer, AudioData& p_samples, int p_paquetSize = audioPaquetSize);

  // Reads a frame's payload (the reader past the type byte) into p_out. False, with the reader
  // where it was, for a count that is odd, outside 2 … p_paquetSize, or beyond the data.
  static bool Read(Net::NetDataReader& p_reader, std::vector<std::int16_t>& p_out, int p_paquetSize = audioPaquetSize);
};

}  // namespace Haldor::Network::Client
