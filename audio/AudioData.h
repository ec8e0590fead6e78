// The sample buffer between the microphone and the network: a ring of float samples mirroring the
// microphone's circular clip, with the window of samples recorded but not yet sent, its cached
// energy and an automatic gain (up to ×5) that lifts quiet microphones to full scale.
//
// One instance is shared (the capture owns it) and lent by reference to every listener, which
// all see and consume the same window: it cannot be copied.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "audio/RingPeak.h"

namespace Engine {
class AudioClip;
}

class AudioData {
 public:
  static constexpr int SampleSize = 2;  // bytes per serialised sample

  AudioData() = default;
  AudioData(const AudioData&) = delete;
  AudioData& operator=(const AudioData&) = delete;
  AudioData(AudioData&&) noexcept = default;
  AudioData& operator=(AudioData&&) noexcept = default;
  ~AudioData() = default;

  // The i-th sample of the window; 0 outside it.
  float Item(int p_index) const;
  float operator[](int p_index) const { return Item(p_index); }
  // Writes the i-th sample of the window; ignored outside it.
  void Item(int p_index, float p_value);

  int Capacity() const { return static_cast<int>(Array_.size()); }
  // Grows the storage (never shrinks it) and sets the window's length to the value.
  void Capacity(int p_value);
  int Length() const { return Length_; }
  // Clamped to the Capacity with a warning.
  void Length(int p_value);
  int Offset() const { return Offset_; }
  // Wrapped into the ring when there is one.
  void Offset(int p_value);
  int Cursor() const { return Offset_; }
  // Moves the window's start: forward drops the oldest samples, back moves the start back and
  // shortens the window by the same amount.
  void Cursor(int p_value);
  // The ring index just after the window.
  int EndCursor() const;
  // Moves the window's end; an index below the start wraps around the ring.
  void EndCursor(int p_value);

  bool HasArray() const { return hasArray_; }
  // Writable: the next refresh then rebuilds the whole ring.
  std::span<float> Array() {
    mirror_.live = false;
    return Array_;
  }
  std::span<const float> Array() const { return Array_; }
  // The window copied into a linear array, reused (overwritten) by the next call.
  std::span<const float> TrimedArray();

  // Mean square of the window, cached until the window or a sample in it changes.
  float Energy() const;
  float CalculEnergy() const;
  // 1 for a peak of 0 or less, else 1 / peak within 1 … 5.
  float Gain() const;
  float Peak() const { return MaxInputValue_; }

  void Clear();
  void Dispose();

  // Raw clip samples when resampling (length: the microphone's rate) and the resampled ones
  // (length: the Capacity); made on first use, reused after.
  std::span<float> ResampledData();
  std::span<float> ResampledData2();

  // Nearest-sample rate conversion without filtering; p_newsize = ⌈out × n ÷ in⌉ even when some
  // output indexes could not be filled (one error line then).
  static void Resample(std::span<const float> p_samples, std::span<float> p_outsamples, int p_insamplerate,
                       int p_outsamplerate, int p_nbsamples, int& p_newsize);
  // Refreshes the whole ring from the clip's first sample (through the resampling arrays when
  // p_resample), then applies the gain. False when the clip cannot be read.
  bool SyncArray(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq);
  // Copies the first p_length samples to the ring's start, then applies the gain. False when
  // either array is too short.
  bool SyncArray(std::span<const float> p_audioSamples, int p_length);

  // The per-frame refresh from a recording microphone, touching only what is new: the clip's
  // writer now stands at p_position and wrote p_newSamples since the last refresh (negative when
  // unknown). The window then holds what the whole refresh above would put there (the ring
  // outside the window may differ). Falls back to the whole refresh where it cannot follow.
  bool SyncArray(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq, int p_position,
                 std::int64_t p_newSamples);
  // The same for a table that never changes while p_version stays (the test tone; p_peak its
  // MathV::MaxAbs): refreshes the p_added samples after the window's end, which the caller then
  // adds to the window with Length.
  bool SyncArray(std::span<const float> p_table, float p_peak, std::uint64_t p_version, int p_added);

  // Writes min(⌊max ÷ 2⌋, Length) samples from the window's start as 16-bit little-endian PCM
  // (⌊s × 32767⌋, low 16 bits, no clipping) at p_dstOffset; p_nbByteWrited ends after the last.
  // With p_removeValuesAfterSerialize the written samples leave the window.
  void Serialize(std::span<std::uint8_t> p_array, int& p_nbByteWrited, int p_nbByteWritedMax, int p_dstOffset,
                 bool p_removeValuesAfterSerialize);

  // One sample as the link carries it: ⌊s × 32767⌋ as a 32-bit integer, low 16 bits kept.
  static std::uint16_t Pcm16(float p_sample);

  // Raises the peak to the ring's largest absolute sample when that is larger.
  void CalculateGain();
  // Multiplies the whole ring by the gain, unless it lies within 1/1.1 … 1.1.
  void ApplyGain();
  // output[k] = input[k] × gain for k in [offset, offset + length); the arrays may be the same.
  static void ApplyGain(std::span<const float> p_input, std::span<float> p_output, int p_offset, int p_length,
                        float p_gain);

  // "Energy[E%] Gain[G%] Capacity[CCCCC]>=Length[LLLLL]".
  std::string ToString() const;

 private:
  static constexpr float MaxGain_ = 5.0f;
  static constexpr float GainPrecision_ = 1.1f;

  // Ring index of the window's i-th sample (Capacity > 0).
  std::size_t RingIndex(std::int64_t p_index) const;
  void Invalidate() { Energy_ = std::numeric_limits<float>::quiet_NaN(); }
  void RaisePeakAndApplyGain();
  // 1 when the gain is within the precision band (not applied), else the gain.
  float AppliedGain() const;
  // Ring positions [p_from, p_from + p_count), wrapping, set to the source's × p_gain.
  void ScaleIntoRing(std::span<const float> p_source, int p_from, int p_count, float p_gain);
  // Brings the window up to date after the source changed at [p_from, p_from + p_count): the
  // p_before window samples ahead of that span are rewritten unless they already carry the gain.
  // The peak rises to the source's largest magnitude: p_sourcePeak, or when negative the RingPeak's.
  void RefreshSpan(std::span<const float> p_source, int p_from, int p_count, int p_before, float p_sourcePeak);
  // The whole refresh, after which the ring mirrors the source at the given writer position.
  bool RefreshWhole(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq, int p_position);
  bool FollowsClip(const Engine::AudioClip* p_audioClip, bool p_resample, int p_infreq, int p_outfreq);
  void ConvertSpan(std::span<const float> p_clip, int p_in, int p_out, std::int64_t p_from, std::int64_t p_to);

  float MaxInputValue_ = 0.0f;
  int Length_ = 0;
  int Offset_ = 0;
  std::vector<float> Array_;
  bool hasArray_ = false;
  std::vector<float> _bufferTrimedArray;
  mutable float Energy_ = std::numeric_limits<float>::quiet_NaN();
  std::vector<float> resampleddata;
  std::vector<float> resampleddata2;

  // What the incremental refresh knows of the ring: it mirrors a source (a clip, or the
  // conversion of one, or a table) × gain over the `valid` positions before `position`.
  struct Mirror {
    bool live = false;
    const void* source = nullptr;
    std::uint64_t version = 0;
    bool resample = false;
    int infreq = 0;
    int outfreq = 0;
    int clipPosition = 0;  // the clip writer's position (the microphone's rate)
    int position = 0;      // the ring index after the last refreshed sample
    int valid = 0;
    float gain = 1.0f;
  };
  Mirror mirror_;
  RingPeak ringPeak_;
};
