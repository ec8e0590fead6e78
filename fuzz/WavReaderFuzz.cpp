// Fuzzes the sound-file reader of the file microphone and the interface sounds: the input is a
// file (up to 1 MiB, run with -max_len=1048576) read as mono samples, loaded as a clip, and
// opened as a microphone at the console's rate.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/devices/WavFile.h"

namespace {

std::filesystem::path TempFile() {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("fuzz-wav-" + std::to_string(getpid()) + ".wav");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* p_data, std::size_t p_size) {
  const std::filesystem::path file = TempFile();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(p_data), static_cast<std::streamsize>(p_size));
  }
  Devices::MonoSound sound;
  if (Devices::ReadMono(file, sound)) {
    Fuzz::Require(!sound.samples.empty() && sound.frequency > 0, "a read sound has samples and a rate");
  }
  (void)Devices::LoadAudioClip(file, "fuzz");
  Devices::FileMicrophone microphone(file, 8000, 48000);
  if (auto stream = microphone.Open(microphone.DeviceName(), 48000)) {
    std::vector<float> samples(static_cast<std::size_t>(std::min<std::int64_t>(stream->Available(), 4096)));
    stream->Read(samples);
  }
  std::filesystem::remove(file);
  return 0;
}
