// The capture's refresh, however it is computed, leaves in the window exactly the samples of the
// plain rule: the whole clip copied into the ring (through the nearest-sample conversion when the
// device runs at another rate), the peak raised to the ring's largest magnitude, the gain applied
// to all of it. A second buffer refreshed by that rule (the array form of SyncArray, fed with the
// whole clip) runs beside the capture over a recording whose loudness changes (so does the gain),
// with a Clear, partial and full consumption, and a stall longer than the clip.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "platform/engine/Microphone.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

// Three seconds whose loudness steps 0.15, 0.45, 0.9, 0.3 then 0.6: quiet parts give gains up to
// 5, and every Clear lets the peak fall back to the last second's.
std::filesystem::path WriteChangingVoice(const Testing::TempDir& p_dir) {
  constexpr int kRate = 48000;
  std::vector<float> samples(3 * kRate);
  const float levels[] = {0.15f, 0.45f, 0.9f, 0.3f, 0.6f};
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float level = levels[std::min<std::size_t>(i * 5 / samples.size(), 4)];
    samples[i] = level * (static_cast<float>(i % 331) / 165.5f - 1.0f);
  }
  auto path = p_dir / "changing.wav";
  EXPECT_TRUE(Devices::WriteMonoPcm16(path, samples, kRate));
  return path;
}

std::vector<std::uint8_t> WindowBytes(AudioData& p_data) {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(p_data.Length()) * AudioData::SampleSize);
  int written = 0;
  p_data.Serialize(bytes, written, static_cast<int>(bytes.size()), 0, false);
  return bytes;
}

struct Mode {
  const char* name;
  int deviceRate;  // 0: the test tone
};
void PrintTo(const Mode& p_mode, std::ostream* p_os) { *p_os << p_mode.name; }

class CaptureIdentity : public AudioTests::CaptureScene, public ::testing::WithParamInterface<Mode> {
 protected:
  // The plain rule's ring source: the whole clip, converted to 48 kHz when the device is slower.
  std::span<const float> WholeSource() {
    if (manager->isFakeSinusoid) {
      return MicrophoneSmartphoneManager::fakeSinusoid(48000, 1, manager->Frequency, manager->Threshold);
    }
    const auto clip = manager->microAudioClip->Data();
    if (!manager->MustResample()) return clip;
    converted.resize(48000);
    const auto in = static_cast<std::int64_t>(manager->InFreq());
    for (std::size_t i = 0; i < converted.size(); ++i) converted[i] = clip[static_cast<std::size_t>(i * in / 48000)];
    return converted;
  }

  AudioData reference;
  std::vector<float> converted;
};

TEST_P(CaptureIdentity, TheWindowHoldsThePlainRulesSamplesFrameAfterFrame) {
  const Mode mode = GetParam();
  const auto path = WriteChangingVoice(dir);
  const int rate = mode.deviceRate == 0 ? 48000 : mode.deviceRate;
  Engine::Microphone::Install(std::make_unique<Devices::FileMicrophone>(path, 8000, rate));
  CreateManager();
  manager->isFakeSinusoid = mode.deviceRate == 0;
  manager->Threshold = 0.3f;
  reference.Capacity(48000);
  reference.Clear();

  int frame = 0;
  int compared = 0;
  float lowestGain = 5.0f;
  float highestGain = 1.0f;
  manager->OnNewAudioData += [&](AudioData& p_data) {
    reference.SyncArray(WholeSource(), static_cast<int>(WholeSource().size()));
    reference.Offset(p_data.Offset());
    reference.Length(p_data.Length());
    ASSERT_EQ(WindowBytes(p_data), WindowBytes(reference)) << "frame " << frame;
    ASSERT_EQ(p_data.Peak(), reference.Peak()) << "frame " << frame;
    ASSERT_EQ(p_data.Energy(), reference.Energy()) << "frame " << frame;
    lowestGain = std::min(lowestGain, p_data.Gain());
    highestGain = std::max(highestGain, p_data.Gain());
    ++compared;
    // The sender's patterns: all of it (which clears the peak), part of it, nothing.
    int consume = p_data.Length();
    if (frame % 5 == 1) consume = p_data.Length() / 3;
    if (frame % 7 == 3) consume = 0;
    for (AudioData* data : {&p_data, &reference}) data->Cursor(data->Offset() + consume);
    if (frame == 40) {
      p_data.Clear();
      reference.Clear();
    }
  };
  ASSERT_NE(manager->StartRecording(), nullptr);
  for (frame = 0; frame < 400; ++frame) {
    if (mode.deviceRate == 0 && frame == 150) manager->Threshold = 0.7f;  // a louder tone: the gain drops
    if (mode.deviceRate == 0 && frame == 250) manager->Frequency = 440;
    double seconds = frame % 3 == 0 ? 1.0 / 30 : 1.0 / 60;
    if (frame == 200) seconds = 1.25;  // a stall: the microphone wrote the whole clip since
    if (frame == 300) seconds = 0.0;   // nothing new
    rt.Frame(seconds);
  }
  EXPECT_GT(compared, 350);
  EXPECT_LT(lowestGain, 1.5f) << "the loud part was reached";
  EXPECT_GT(highestGain, 3.0f) << "the quiet part was lifted";
}

INSTANTIATE_TEST_SUITE_P(Devices, CaptureIdentity,
                         ::testing::Values(Mode{"at48000", 48000}, Mode{"at16000", 16000}, Mode{"at44100", 44100},
                                           Mode{"tone", 0}),
                         [](const ::testing::TestParamInfo<Mode>& p_info) { return std::string(p_info.param.name); });

}  // namespace
