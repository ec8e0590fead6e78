// Built with -fno-trapping-math (audio/CMakeLists.txt): the same operations and results, but the
// compiler may evaluate the selects of a whole vector at once instead of branching per sample
// (nothing here reads the floating-point flags).
#include "audio/SampleKernels.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "audio/VectorClones.h"

namespace {

// ⌊s × 32767⌋ as a 32-bit integer, low 16 bits kept. Values no 32-bit integer holds (and NaN)
// give the integer indefinite 0x80000000, whose low half is 0, as the phones' float conversion.
inline std::uint16_t ToPcm16(float p_sample) {
  constexpr float kLowest = -2147483648.0f;
  constexpr float kHighest = 2147483520.0f;  // the largest float below 2^31
  const float scaled = p_sample * 32767.0f;
  // Whatever no 32-bit integer holds (NaN included) becomes -2^31, whose low half is that 0.
  const float above = scaled > kLowest ? scaled : kLowest;
  const float bounded = above <= kHighest ? above : kLowest;
  // Floored first (an integer-valued float, exact), then converted without rounding.
  const auto whole = static_cast<std::int32_t>(std::floor(bounded));
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu);
}

// |s| as the bit pattern of the magnitude: these order as the magnitudes do, and an integer
// maximum over them vectorises (a float one would not, NaN being unordered). A NaN's pattern
// lies above infinity's.
constexpr std::int32_t kInfinityBits = 0x7F800000;

inline std::int32_t MagnitudeBits(float p_sample) {
  std::int32_t bits = 0;
  std::memcpy(&bits, &p_sample, sizeof bits);
  return bits & 0x7FFFFFFF;
}

inline float FromMagnitudeBits(std::int32_t p_bits) {
  float magnitude = 0.0f;
  std::memcpy(&magnitude, &p_bits, sizeof magnitude);
  return magnitude;
}

// The slow scan for a run that holds a NaN, which counts as 0.
float MaxAbsSkippingNaN(const float* p_in, std::size_t p_count) {
  std::int32_t largest = 0;
  for (std::size_t i = 0; i < p_count; ++i) {
    const std::int32_t magnitude = MagnitudeBits(p_in[i]);
    if (magnitude <= kInfinityBits && magnitude > largest) largest = magnitude;
  }
  return FromMagnitudeBits(largest);
}

}  // namespace

namespace SampleKernels {

AUDIO_VECTOR_CLONES float MaxAbs(const float* p_in, std::size_t p_count) {
  std::int32_t largest = 0;
  for (std::size_t i = 0; i < p_count; ++i) {
    const std::int32_t magnitude = MagnitudeBits(p_in[i]);
    largest = largest < magnitude ? magnitude : largest;
  }
  return largest > kInfinityBits ? MaxAbsSkippingNaN(p_in, p_count) : FromMagnitudeBits(largest);
}

AUDIO_VECTOR_CLONES float ScaleAndMaxAbs(const float* __restrict p_in, float* __restrict p_out, std::size_t p_count,
                                         float p_gain) {
  std::int32_t largest = 0;
  for (std::size_t i = 0; i < p_count; ++i) {
    const float sample = p_in[i];
    const std::int32_t magnitude = MagnitudeBits(sample);
    largest = largest < magnitude ? magnitude : largest;
    p_out[i] = sample * p_gain;
  }
  return largest > kInfinityBits ? MaxAbsSkippingNaN(p_in, p_count) : FromMagnitudeBits(largest);
}

AUDIO_VECTOR_CLONES void Scale(const float* __restrict p_in, float* __restrict p_out, std::size_t p_count,
                               float p_gain) {
  for (std::size_t i = 0; i < p_count; ++i) p_out[i] = p_in[i] * p_gain;
}

std::uint16_t Pcm16(float p_sample) { return ToPcm16(p_sample); }

AUDIO_VECTOR_CLONES void Pcm16LittleEndian(const float* p_in, std::uint8_t* p_out, std::size_t p_count) {
  for (std::size_t i = 0; i < p_count; ++i) {
    const std::uint16_t value = ToPcm16(p_in[i]);
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(p_out + 2 * i, &value, sizeof value);
    } else {
      p_out[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
      p_out[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
  }
}

}  // namespace SampleKernels
