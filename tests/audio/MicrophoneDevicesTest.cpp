// The engine's microphone over its backends: the WAV-file device driven by the manual clock, the
// absent and refusing devices, and SDL's capture path fed by its disk driver.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "platform/devices/DeviceSettings.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/devices/NoMicrophone.h"
#include "platform/devices/SdlMicrophone.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Settings.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using Engine::Microphone;

// Reads the machine's real time, which the runtime's manual clock does not move, so advancing that
// clock leaves these readings alone.
double SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each test gets its own directory with a freshly written voice file, and the same file decoded
// into voice, so expected samples are looked up in the source rather than computed. Backends are
// installed through static calls on Microphone and would outlive a test if TearDown did not remove
// them.
class MicrophoneDevices : public ::testing::Test {
 protected:
  void SetUp() override {
    path = AudioTests::WriteVoice(dir);
    // A fatal failure in SetUp keeps the test body from running, so no test indexes voice.samples
    // after a failed read.
    ASSERT_TRUE(Devices::ReadMono(path, voice));
  }
  void TearDown() override { Microphone::Install(nullptr); }

  // Declared first and therefore destroyed last: the directory outlasts the runtime and the
  // decoded sound.
  Testing::TempDir dir;
  Testing::TestRuntime rt;
  std::filesystem::path path;
  Devices::MonoSound voice;
};

TEST_F(MicrophoneDevices, TheFileDeviceRecordsTheFileInRealTimeAndLoops) {
  Microphone::Install(std::make_unique<Devices::FileMicrophone>(path, 16000, 44100));
  const auto names = Microphone::devices();
  ASSERT_EQ(names.size(), 1u);
  int minFreq = 0;
  int maxFreq = 0;
  Microphone::GetDeviceCaps(names[0], minFreq, maxFreq);
  EXPECT_EQ(minFreq, 16000);
  EXPECT_EQ(maxFreq, 44100);

  Engine::LogCapture log;
  const double steadyBefore = SteadySeconds();
  // The arguments are the device, whether to loop, the length in seconds and the rate, so this
  // asks for a ring of 1 x 16000 samples.
  auto clip = Microphone::Start(names[0], true, 1, 16000);
  const double steadyAfter = SteadySeconds();
  ASSERT_NE(clip, nullptr);
  // Its start on the machine's steady clock, for lining up another process's times with it.
  double started = 0;
  int rate = 0;
  for (const auto& line : log.Lines()) {
    // A line that does not begin with this text converts nothing and leaves both variables alone,
    // so other log lines cannot overwrite the values. If no line matches, rate stays 0 and the
    // check below fails.
    std::sscanf(line.text.c_str(), "File microphone started at steady %lf s, %d Hz", &started, &rate);
  }
  EXPECT_EQ(rate, 16000) << log.Dump();
  EXPECT_GE(started, steadyBefore - 1e-6);
  EXPECT_LE(started, steadyAfter + 1e-6);
  EXPECT_EQ(clip->samples(), 16000);
  EXPECT_EQ(clip->frequency(), 16000);
  EXPECT_TRUE(Microphone::IsRecording(names[0]));
  EXPECT_EQ(Microphone::GetPosition(names[0]), 0);
  // A quarter of a second at 16000 Hz is 4000 samples. The position is the next index to be
  // written, so 3999 is the last one filled and 4000 is still silent.
  rt.clock->Advance(0.25);
  EXPECT_EQ(Microphone::GetPosition(names[0]), 4000);
  // Recorded sample k is the file's sample 3k (48 kHz file, 16 kHz device).
  for (int k : {0, 1, 2, 1000, 3999}) {
    EXPECT_FLOAT_EQ(clip->Data()[static_cast<std::size_t>(k)], voice.samples[static_cast<std::size_t>(3 * k)]) << k;
  }
  EXPECT_EQ(clip->Data()[4000], 0.0f) << "not recorded yet";

  rt.clock->Advance(1.0);  // past the clip's end and the file's end: both loop
  // 1.25 s in total is 20000 samples, and 20000 modulo 16000 is 4000 again. Index 4500 lies beyond
  // that point, so it still holds what the first lap wrote there.
  EXPECT_EQ(Microphone::GetPosition(names[0]), 4000);
  EXPECT_FLOAT_EQ(clip->Data()[4500], voice.samples[3 * 4500]);

  // The total is now 3601.25 s, or 57620000 samples, which is 3601 whole laps and 4000 samples
  // more.
  rt.clock->Advance(3600.0);  // an hour unread: only the last second is kept, the phase holds
  EXPECT_EQ(Microphone::GetPosition(names[0]), 4000);
  // The empty name reaches the same recording as names[0]: ending it here stops the named device,
  // and its position then reads 0 instead of where it stopped.
  EXPECT_TRUE(Microphone::IsRecording(""));
  Microphone::End("");
  EXPECT_FALSE(Microphone::IsRecording(names[0]));
  EXPECT_EQ(Microphone::GetPosition(names[0]), 0);
}

TEST_F(MicrophoneDevices, AOneShotRecordingStopsWithItsClipFull) {
  Microphone::Install(std::make_unique<Devices::FileMicrophone>(path, 8000, 48000));
  auto clip = Microphone::Start("", false, 1, 8000);
  ASSERT_NE(clip, nullptr);
  // 1.5 s would be 12000 samples, but a clip that does not loop ends at 8000. The position stays
  // at the full length instead of wrapping to 0, and the recording is over without a call to End.
  rt.clock->Advance(1.5);
  EXPECT_EQ(Microphone::GetPosition(""), 8000);
  EXPECT_FALSE(Microphone::IsRecording(""));
  // From 48 kHz down to 8 kHz every sixth file sample is taken, so the last one comes from file
  // index 47994.
  EXPECT_FLOAT_EQ(clip->Data()[7999], voice.samples[6 * 7999]);
}

TEST_F(MicrophoneDevices, DevicesThatCannotRecordGiveNoClip) {
  Engine::LogCapture log;
  struct Case {
    const char* name;
    std::unique_ptr<Engine::MicrophoneBackend> backend;
    std::string device;
  };
  // An array, because the backends are move-only: the elements of a braced initializer list are
  // const and could not be moved out in the loop.
  Case cases[] = {
      {"no backend", nullptr, ""},
      {"no device", std::make_unique<Devices::NoMicrophone>(false), ""},
      {"refusing device", std::make_unique<Devices::NoMicrophone>(true), Devices::NoMicrophone::kRefusingDevice},
      {"missing file", std::make_unique<Devices::FileMicrophone>(dir / "missing.wav", 8000, 48000), ""},
      {"unknown device", std::make_unique<Devices::FileMicrophone>(path, 8000, 48000), "Elsewhere"},
  };
  for (auto& c : cases) {
    Microphone::Install(std::move(c.backend));
    EXPECT_EQ(Microphone::Start(c.device, true, 1, 48000), nullptr) << c.name;
    EXPECT_FALSE(Microphone::IsRecording(c.device)) << c.name;
    EXPECT_EQ(Microphone::GetPosition(c.device), 0) << c.name;
  }
  // Three calls were made on the missing file's backend, yet the failure is logged a single time.
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "missing.wav"), 1);
  Microphone::Install(std::make_unique<Devices::FileMicrophone>(path, 8000, 48000));
  EXPECT_EQ(Microphone::Start("", true, 0, 48000), nullptr) << "no length";
  EXPECT_EQ(Microphone::Start("", true, 1, -5), nullptr) << "no rate";
  int minFreq = -1;
  int maxFreq = -1;
  // Starting from -1 shows that an unknown device really writes zeros, rather than leaving the
  // caller's values as they were.
  Microphone::GetDeviceCaps("Elsewhere", minFreq, maxFreq);
  EXPECT_EQ(minFreq, 0);
  EXPECT_EQ(maxFreq, 0);
}

TEST_F(MicrophoneDevices, TheSettingChoosesTheBackend) {
  Engine::LogCapture log;
  struct Case {
    std::string value;
    std::size_t devices;
  };
  // The refusing device is still listed, though it cannot record, while an unknown value is logged
  // and leaves no device. The same call installs an output, whatever the microphone setting says.
  for (const Case& c : {Case{"file:" + path.string(), 1}, Case{"none", 0}, Case{"refused", 1}, Case{"laser", 0}}) {
    Engine::Settings::SetString("audio.microphone", c.value);
    Engine::Settings::SetString("audio.output", "silent");
    Engine::Settings::SetInt("audio.microphone_max_rate", 22050);
    Devices::InstallFromSettings();
    EXPECT_EQ(Microphone::devices().size(), c.devices) << c.value;
    EXPECT_NE(Engine::AudioOutput::Backend(), nullptr);
  }
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "audio.microphone \"laser\""), 1);
  Engine::Settings::SetString("audio.microphone", "file:" + path.string());
  Devices::InstallFromSettings();
  int minFreq = 0;
  int maxFreq = 0;
  Microphone::GetDeviceCaps("", minFreq, maxFreq);
  // No minimum rate has been set, so 8000 is the default beside the configured maximum.
  EXPECT_EQ(minFreq, 8000);
  EXPECT_EQ(maxFreq, 22050);
  Engine::Settings::SetInt("audio.microphone_min_rate", 30000);  // above the maximum: defaults
  Devices::InstallFromSettings();
  Microphone::GetDeviceCaps("", minFreq, maxFreq);
  EXPECT_EQ(maxFreq, 48000);
  // TearDown removes only the microphone backend, so the settings and the output are put back
  // here.
  Engine::Settings::Clear();
  Engine::AudioOutput::Install(nullptr);
}

// SDL's disk driver reads raw 16-bit mono from a file at the device's real pace: the real SDL
// capture path, deterministic, without sound hardware.
TEST_F(MicrophoneDevices, SdlCaptureDeliversTheSamplesOfItsDevice) {
  // One second at 16 kHz of a sawtooth with a period of 200 samples. It runs from -100 x 300 =
  // -30000 to 99 x 300 = 29700, which fits 16 bits, and neighbouring samples differ, so a shift by
  // one would show.
  std::vector<std::int16_t> raw(16000);
  for (std::size_t i = 0; i < raw.size(); ++i)
    raw[i] = static_cast<std::int16_t>((static_cast<int>(i) % 200 - 100) * 300);
  const auto input = dir / "capture.raw";
  {
    // The stream closes at the end of this block, which puts all the bytes in the file before SDL
    // opens it.
    std::ofstream out(input, std::ios::binary);
    out.write(reinterpret_cast<const char*>(raw.data()),
              static_cast<std::streamsize>(raw.size() * sizeof(std::int16_t)));
  }
  // SDL reads its driver choice from the environment when its audio starts, so this has to come
  // before the backend is built. It is removed right afterwards, so that a later start chooses its
  // own driver.
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
  setenv("SDL_DISKAUDIOFILE", (dir / "playback.raw").c_str(), 1);
  auto backend = std::make_unique<Devices::SdlMicrophone>(8000, 48000);
  unsetenv("SDL_AUDIODRIVER");
  // Asked before the backend is moved into Microphone, after which this pointer is empty.
  if (!backend->IsAvailable() || backend->Devices().empty()) GTEST_SKIP() << "SDL has no disk capture here";
  Microphone::Install(std::move(backend));
  auto clip = Microphone::Start("", true, 1, 16000);
  if (!clip) GTEST_SKIP() << "the disk capture device does not open here";

  // About a quarter of a second of real time; bounded at three seconds.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  // SDL captures in real time and ignores the manual clock, so the test has to sleep and poll. If
  // the deadline passes first, the assertion after the loop fails.
  while (Microphone::GetPosition("") < 4000 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_GE(Microphone::GetPosition(""), 4000);
  EXPECT_TRUE(Microphone::IsRecording(""));
  for (std::size_t i : {0u, 1u, 99u, 100u, 3999u}) {
    // Full scale is 32768: the first sample, -30000, becomes about -0.9155, and sample 100 is
    // exactly 0.
    EXPECT_FLOAT_EQ(clip->Data()[i], static_cast<float>(raw[i]) / 32768.0f) << i;
  }
  Microphone::End("");
}

}  // namespace

namespace {

// The commands and the setting spoke three vocabularies for the microphone (stream took
// "default" but not "sdl", the setting "sdl" but not "default" or "tone"); now one, checked
// before any work starts, with the value named in the error.
TEST_F(MicrophoneDevices, OneVocabularyIsCheckedBeforeAnyWorkStarts) {
  // The temporary stream is destroyed at the end of this statement, so the file is complete before
  // it is examined.
  std::ofstream(dir / "notes.txt") << "not a sound";
  // An empty problem means that the choice is accepted. A path is refused with a different message
  // for being absent, being a directory or holding something other than WAV data, and the words
  // are case-sensitive.
  const std::pair<std::string, std::string> cases[] = {
      {"default", ""},
      {"sdl", ""},
      {"tone", ""},
      {"none", ""},
      {"file:" + path.string(), ""},
      {"file:", "file: needs the path of a WAV file (file:PATH)"},
      {"file:" + (dir / "missing.wav").string(), (dir / "missing.wav").string() + ": no such file"},
      {"file:" + dir.path().string(), dir.path().string() + ": not a file"},
      {"file:" + (dir / "notes.txt").string(), (dir / "notes.txt").string() + ": not a WAV file"},
      {"laser", "\"laser\" is not a microphone: use default (or sdl), tone, file:PATH or none"},
      {"Default", "\"Default\" is not a microphone: use default (or sdl), tone, file:PATH or none"},
  };
  for (const auto& [choice, problem] : cases) EXPECT_EQ(Devices::MicrophoneChoiceProblem(choice), problem) << choice;
}

TEST_F(MicrophoneDevices, TheToneSettingRecordsA440HzSineAtHalfScale) {
  Engine::Settings::SetString("audio.microphone", "tone");
  Engine::Settings::SetString("audio.output", "silent");
  Devices::InstallFromSettings();
  ASSERT_EQ(Microphone::devices().size(), 1u);
  auto clip = Microphone::Start("", true, 1, 48000);
  ASSERT_NE(clip, nullptr);
  rt.clock->Advance(0.5);
  ASSERT_EQ(Microphone::GetPosition(""), 24000);
  float peak = 0;
  int rises = 0;  // upward zero crossings: one per period
  for (std::size_t i = 1; i < 24000; ++i) {
    peak = std::max(peak, std::abs(clip->Data()[i]));
    rises += clip->Data()[i - 1] < 0 && clip->Data()[i] >= 0;
  }
  // A period is about 109 samples, so some sample falls within half a step of a crest and reads at
  // least 0.4997, inside the tolerance.
  EXPECT_NEAR(peak, 0.5f, 0.001f);
  // 440 Hz over half a second is 220 periods; one crossing may fall outside the window, depending
  // on the phase at its ends.
  EXPECT_NEAR(rises, 220, 1);
  Engine::Settings::SetString("audio.microphone", "default");
  Devices::InstallFromSettings();
  EXPECT_NE(Microphone::Backend(), nullptr);
  // Only the description is examined and nothing is recorded, so no capture hardware is needed.
  EXPECT_NE(Microphone::Backend()->Describe().find("SDL"), std::string::npos) << Microphone::Backend()->Describe();
  Engine::Settings::Clear();
}

}  // namespace
