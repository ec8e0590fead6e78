// The float to 16-bit conversion of the link. Built without trapping math (audio/CMakeLists.txt):
// the same operations and results, but the compiler may evaluate the selects of a whole vector
// at once instead of branching per sample (nothing here reads the floating-point flags).
#include "audio/AudioData.h"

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
  // The floor by hand: truncation, then one less where it rounded a negative value up.
  auto whole = static_cast<std::int32_t>(bounded);
  whole -= static_cast<float>(whole) > bounded ? 1 : 0;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(whole) & 0xFFFFu);
}

}  // namespace

std::uint16_t AudioData::Pcm16(float p_sample) { return ToPcm16(p_sample); }

// Wider vectors where the processor has them, chosen once at load time.
__attribute__((target_clones("avx2", "default"))) void AudioData::Pcm16Run(std::span<const float> p_samples, std::uint16_t* p_out) {
  const float* in = p_samples.data();
  const std::size_t count = p_samples.size();
  for (std::size_t i = 0; i < count; ++i) p_out[i] = ToPcm16(in[i]);
}
