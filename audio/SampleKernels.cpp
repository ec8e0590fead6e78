// Built with -fno-trapping-math (audio/CMakeLists.txt): the same operations and results, but the
// compiler may evaluate the selects of a whole vector at once instead of branching per sample
// (nothing here reads the floating-point flags).
#include "audio/SampleKernels.h"

#include <bit>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define AUDIO_PCM16_AVX2 1  // NOLINT(cppcoreguidelines-macro-usage): tested by #if
#endif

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

#ifdef AUDIO_PCM16_AVX2
// The conversion written for AVX2: the processor's truncating conversion already gives the
// integer indefinite 0x80000000 (low half 0) for NaN and for whatever no 32-bit integer holds, so
// the selects the portable loop needs are left out; 16 samples take a multiply and a floor each
// half, the conversions, one pack of the low halves and one reordering.
__attribute__((target("avx2"))) void Pcm16LittleEndianAvx2(const float* p_in, std::uint8_t* p_out,
                                                           std::size_t p_count) {
  const __m256 scale = _mm256_set1_ps(32767.0f);
  const __m256i lowHalves = _mm256_set1_epi32(0xFFFF);
  std::size_t i = 0;
  for (; i + 16 <= p_count; i += 16) {
    const __m256 a = _mm256_floor_ps(_mm256_mul_ps(_mm256_loadu_ps(p_in + i), scale));
    const __m256 b = _mm256_floor_ps(_mm256_mul_ps(_mm256_loadu_ps(p_in + i + 8), scale));
    const __m256i wholeA = _mm256_and_si256(_mm256_cvttps_epi32(a), lowHalves);
    const __m256i wholeB = _mm256_and_si256(_mm256_cvttps_epi32(b), lowHalves);
    // The pack works per 128-bit half: a0-3 b0-3 a4-7 b4-7, put back in order.
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi32(wholeA, wholeB), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p_out + 2 * i), packed);
  }
  for (; i < p_count; ++i) {
    const std::uint16_t value = ToPcm16(p_in[i]);
    std::memcpy(p_out + 2 * i, &value, sizeof value);
  }
}

bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}
#endif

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

void Pcm16LittleEndian(const float* p_in, std::uint8_t* p_out, std::size_t p_count) {
#ifdef AUDIO_PCM16_AVX2
  if (HasAvx2()) {
    Pcm16LittleEndianAvx2(p_in, p_out, p_count);
    return;
  }
#endif
  Pcm16LittleEndianPortable(p_in, p_out, p_count);
}

AUDIO_VECTOR_CLONES void Pcm16LittleEndianPortable(const float* p_in, std::uint8_t* p_out, std::size_t p_count) {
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
