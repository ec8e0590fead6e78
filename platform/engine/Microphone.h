// The microphone as the app sees it: devices with their rate range, and a looping recording into
// a clip whose write position can be asked. A backend (a real device, a WAV file, none) supplies
// the samples; the recording advances when its position is asked, on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/AudioClip.h"

namespace Engine {

// The samples of one open device: mono floats at the rate it was opened with.
class CaptureStream {
 public:
  virtual ~CaptureStream() = default;
  // Samples captured and not yet read.
  virtual std::int64_t Available() = 0;
  // Drops the oldest p_count samples (never more than Available()).
  virtual void Discard(std::int64_t p_count) = 0;
  // Reads exactly p_out.size() samples, oldest first (never more than Available()).
  virtual void Read(std::span<float> p_out) = 0;
  // False once the device has gone (unplugged, stopped by the system).
  virtual bool IsAlive() { return true; }
};

class MicrophoneBackend {
 public:
  virtual ~MicrophoneBackend() = default;
  virtual std::vector<std::string> Devices() = 0;
  // False for an unknown device. A range of 0 … 0 means any rate.
  virtual bool GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) = 0;
  // Starts capturing; nullptr when the device is missing or refuses to record.
  virtual std::unique_ptr<CaptureStream> Open(const std::string& p_device, int p_frequency) = 0;
  // A short description for the log ("SDL capture", "WAV file voice.wav", "none").
  virtual std::string Describe() const = 0;
};

class Microphone {
 public:
  // Replaces the backend (ending every recording); nullptr leaves the machine without microphone.
  static void Install(std::unique_ptr<MicrophoneBackend> p_backend);
  static MicrophoneBackend* Backend();

  static std::vector<std::string> devices();
  // 0 … 0 for an unknown device (or one that takes any rate).
  static void GetDeviceCaps(const std::string& p_deviceName, int& p_minFreq, int& p_maxFreq);
  // Starts recording p_lengthSec seconds at p_frequency into a new clip, looping over it when
  // p_loop; an empty name is the first device. nullptr when the device cannot record. A device
  // that is already recording starts over.
  static std::shared_ptr<AudioClip> Start(const std::string& p_deviceName, bool p_loop, int p_lengthSec,
                                          int p_frequency);
  static void End(const std::string& p_deviceName);
  static bool IsRecording(const std::string& p_deviceName);
  // The sample index in the clip where the next captured sample will be written; 0 when the
  // device is not recording.
  static int GetPosition(const std::string& p_deviceName);
  // Samples written into the clip since the recording started (as of the last GetPosition): a
  // reader that knows how many it saw knows whether the clip was overwritten whole since.
  static std::int64_t RecordedSamples(const std::string& p_deviceName);
};

}  // namespace Engine
