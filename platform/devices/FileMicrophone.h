// A microphone that "records" a WAV file in real time, looping over it: the samples due at a
// moment follow from the engine clock (not a thread), so a test on the manual clock gets exactly
// the samples of the time it stepped. It reports the rate range it is told to, and converts the
// file to the rate it is started at.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Microphone.h"

namespace Devices {

class FileMicrophone final : public Engine::MicrophoneBackend {
 public:
  FileMicrophone(std::filesystem::path p_file, int p_minFreq, int p_maxFreq);
  // A test tone in place of a file: one second of a 440 Hz sine at half scale, looping.
  static std::unique_ptr<FileMicrophone> Tone(int p_minFreq, int p_maxFreq);

  // One device, named after the file.
  std::vector<std::string> Devices() override;
  bool GetDeviceCaps(const std::string& p_device, int& p_minFreq, int& p_maxFreq) override;
  // nullptr when the file cannot be read (the device "refuses").
  std::unique_ptr<Engine::CaptureStream> Open(const std::string& p_device, int p_frequency) override;
  std::string Describe() const override;

  const std::string& DeviceName() const { return deviceName_; }

 private:
  struct Source;
  std::filesystem::path file_;
  int minFreq_;
  int maxFreq_;
  std::string deviceName_;
  std::shared_ptr<const Source> loaded_;  // read on the first start, kept for the next ones
};

}  // namespace Devices
