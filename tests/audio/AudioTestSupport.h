// Helpers of the audio tests: a test voice file, a sink that records raised errors, and a scene
// with the capture component on the WAV-file microphone and the manual clock.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/IErrorSink.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Microphone.h"
#include "tests/support/TestRuntime.h"

namespace AudioTests {

// One second at p_rate of a saw from −1 to just below +1 every 480 samples: its peak is full
// scale (so the gain stays 1) and neighbouring samples differ, so an index shift shows.
inline std::filesystem::path WriteVoice(const Testing::TempDir& p_dir, int p_rate = 48000) {
  std::vector<float> samples(static_cast<std::size_t>(p_rate));
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 480) / 240.0f - 1.0f;
  auto path = p_dir / "voice.wav";
  EXPECT_TRUE(Devices::WriteMonoPcm16(path, samples, p_rate));
  return path;
}

struct RecordingSink final : Haldor::Error::IErrorSink {
  RecordingSink() { Haldor::Error::ErrorSink::Install(this); }
  ~RecordingSink() override { Haldor::Error::ErrorSink::Uninstall(this); }
  void RaiseError(Haldor::Error::ErrorType p_type) override { raised.push_back(p_type); }
  std::vector<Haldor::Error::ErrorType> raised;
};

class CaptureScene : public ::testing::Test {
 protected:
  void SetUp() override {
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
    MicrophoneSmartphoneManager::SetSystemRateProvider({});
  }
  void TearDown() override {
    manager = nullptr;
    Engine::Microphone::Install(nullptr);
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
  }

  // The file microphone reporting min … max, the component created and started.
  void Open(int p_minFreq, int p_maxFreq) {
    voicePath = WriteVoice(dir);
    ASSERT_TRUE(Devices::ReadMono(voicePath, voice));
    Engine::Microphone::Install(std::make_unique<Devices::FileMicrophone>(voicePath, p_minFreq, p_maxFreq));
    CreateManager();
  }
  void CreateManager() {
    manager = Engine::GameObject::Create("Microphone")->AddComponent<MicrophoneSmartphoneManager>();
    manager->OnNewAudioData += [this](AudioData& p_data) {
      ++events;
      lastLength = p_data.Length();
      lastEnd = p_data.EndCursor();
      lent = &p_data;
    };
    rt.Frame();  // Start: the device is chosen
  }
  AudioData& Buffer() { return MicrophoneSmartphoneManager::audioDataBuffer; }

  Testing::TempDir dir;
  Testing::TestRuntime rt;
  std::filesystem::path voicePath;
  Devices::MonoSound voice;
  MicrophoneSmartphoneManager* manager = nullptr;
  int events = 0;
  int lastLength = -1;
  int lastEnd = -1;
  AudioData* lent = nullptr;
};

}  // namespace AudioTests
