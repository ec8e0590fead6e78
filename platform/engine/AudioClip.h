// A sound's samples in memory: a clip loaded from a file, or the circular clip that a recording
// microphone writes into. Shared by the sources that play it and the code that reads it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class AudioClip {
 public:
  // A silent clip of p_lengthSamples frames (one sample per channel each); nullptr when a size
  // or the rate is not positive.
  static std::shared_ptr<AudioClip> Create(std::string p_name, int p_lengthSamples, int p_channels, int p_frequency);

  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;
  ~AudioClip() = default;

  const std::string& name() const { return name_; }
  void name(std::string p_name) { name_ = std::move(p_name); }
  // Frames in the clip.
  int samples() const { return samples_; }
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  // Seconds.
  float length() const { return static_cast<float>(samples_) / static_cast<float>(frequency_); }

  // Fills p_data with interleaved samples from frame p_offsetSamples on, wrapping around to the
  // clip's start when the data runs past its end. False (p_data untouched) for an offset outside
  // the clip.
  bool GetData(std::span<float> p_data, int p_offsetSamples) const;
  // Writes interleaved samples from frame p_offsetSamples on, wrapping the same way.
  bool SetData(std::span<const float> p_data, int p_offsetSamples);

  // The storage itself (samples() × channels() values), for writers and mixers.
  std::span<float> Data() { return data_; }
  std::span<const float> Data() const { return data_; }

 private:
  AudioClip(std::string p_name, int p_lengthSamples, int p_channels, int p_frequency);

  std::string name_;
  int samples_;
  int channels_;
  int frequency_;
  std::vector<float> data_;
};

}  // namespace Engine
