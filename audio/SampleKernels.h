// The per-sample loops of the capture and the link, written for vector code: each in one place,
// built without trapping math and in copies for wider x86 vector units (see the .cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace SampleKernels {

// The largest |p_in[i]|, NaN counting as 0.
float MaxAbs(const float* p_in, std::size_t p_count);
// p_out[i] = p_in[i] × p_gain (separate arrays), and the largest |p_in[i]| as MaxAbs gives it.
float ScaleAndMaxAbs(const float* __restrict p_in, float* __restrict p_out, std::size_t p_count, float p_gain);
// p_out[i] = p_in[i] × p_gain.
void Scale(const float* __restrict p_in, float* __restrict p_out, std::size_t p_count, float p_gain);
// The link's 16-bit value of a sample (AudioData::Pcm16), and of a run of them written low byte
// first (2 × p_count bytes).
std::uint16_t Pcm16(float p_sample);
void Pcm16LittleEndian(const float* p_in, std::uint8_t* p_out, std::size_t p_count);
// The same in portable code (what processors without AVX2, arm64 among them, run).
void Pcm16LittleEndianPortable(const float* p_in, std::uint8_t* p_out, std::size_t p_count);

}  // namespace SampleKernels
