// The microphone path from a real sound server to the console: PulseAudio runs without hardware
// with a null sink and a capture source over the sink's monitor (SDL lists no capture device
// for a bare monitor). A 440 Hz sine played into the sink is what `companion stream --mic
// default` captures through SDL; the console's recording must carry it without a break. The
// server's own clock may run slow on a loaded machine: the check reads the content, not the rate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "audio/AudioManager.h"
#include "platform/devices/SdlAudioOutput.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "tests/commands/Process.h"
#include "tests/support/TestRuntime.h"

using namespace std::chrono_literals;

// Under the sanitizers: libpulse (loaded in this process by SDL's PulseAudio backend) keeps a
// small allocation of its own until exit, which is not the app's leak.
// NOLINTNEXTLINE(bugprone-reserved-identifier): the sanitizer's own hook, by its name
extern "C" const char* __lsan_default_suppressions() { return "leak:libpulse.so\n"; }

namespace {

constexpr double kToneHz = 440;
constexpr int kRate = 48000;

class SoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Testing::FindProgram("pulseaudio") || !Testing::FindProgram("paplay")) {
      GTEST_SKIP() << "skipped: PulseAudio is not installed (Debian pulseaudio, pulseaudio-utils)";
    }
    socket_ = dir.path() / "native";
    env = {"HOME=" + dir.path().string(), "XDG_RUNTIME_DIR=" + dir.path().string(),
           "PULSE_SERVER=unix:" + socket_.string(), "PULSE_SINK=companion_sink", "PULSE_SOURCE=companion_mic",
           "SDL_AUDIODRIVER=pulseaudio",
           // Under the sanitizers: libpulse's own allocation kept until exit is not the app's leak.
           // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one setting, the path pasted on
           "LSAN_OPTIONS=suppressions=" COMPANION_LSAN_SUPPRESSIONS};
    server = std::make_unique<Testing::Process>(
        Testing::Process::Program{"pulseaudio"},
        std::vector<std::string>{"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--disable-shm=yes", "--log-target=stderr", "-L",
                                 "module-native-protocol-unix auth-anonymous=1 socket=" + socket_.string(), "-L",
                                 "module-null-sink sink_name=companion_sink rate=48000 channels=1 format=s16le", "-L",
                                 // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): one module line in two
                                 "module-remap-source source_name=companion_mic master=companion_sink.monitor "
                                 "channels=1 master_channel_map=mono channel_map=mono"},
        dir / "pulseaudio.txt", env);
    for (int i = 0; i < 100 && !std::filesystem::exists(socket_); ++i) std::this_thread::sleep_for(50ms);
    if (!std::filesystem::exists(socket_)) {
      GTEST_SKIP() << "skipped: PulseAudio cannot start here: " << server->Output();
    }
  }
  void TearDown() override {
    if (server) {
      server->Signal(SIGTERM);
      server->Wait(5s);
    }
  }

  Testing::TempDir dir;
  std::filesystem::path socket_;
  std::vector<std::string> env;
  std::unique_ptr<Testing::Process> server;
};

// Raw s16le mono audio as the monitor recorder writes it.
std::vector<std::int16_t> ReadRaw(const std::filesystem::path& p_file) {
  std::vector<std::int16_t> samples;
  std::ifstream in(p_file, std::ios::binary);
  for (char bytes[2]; in.read(bytes, 2);) {
    samples.push_back(
        static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8)));
  }
  return samples;
}

// The loudest sample of p_samples in [p_from, p_to); 0 when the range is empty.
int PeakOf(const std::vector<std::int16_t>& p_samples, std::size_t p_from, std::size_t p_to) {
  int peak = 0;
  for (std::size_t i = p_from; i < std::min(p_to, p_samples.size()); ++i)
    peak = std::max(peak, std::abs(int{p_samples[i]}));
  return peak;
}

TEST_F(SoundServer, ASinePlayedIntoTheSinkReachesTheConsoleWhole) {
  std::vector<float> sine(static_cast<std::size_t>(kRate) * 30);
  for (std::size_t i = 0; i < sine.size(); ++i) {
    sine[i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * kToneHz * static_cast<double>(i) / kRate));
  }
  ASSERT_TRUE(Devices::WriteMonoPcm16(dir / "sine.wav", sine, kRate));
  Testing::Process player(Testing::Process::Program{"paplay"}, {"-d", "companion_sink", (dir / "sine.wav").string()},
                          dir / "paplay.txt", env);
  std::this_thread::sleep_for(500ms);

  Testing::Process console(
      {"--data", (dir / "console").string(), "console", "--platform", "PS4", "--port", "0", "--code", "SOUNDTEST",
       "--out", (dir / "recording").string(), "--tone-hz", "440", "--seconds", "8"},
      dir / "console.txt", env);
  const auto port = console.WaitFor("listening on port ([0-9]+)", 10s);
  ASSERT_TRUE(port) << console.Output();
  const auto phone = Testing::Run({"--data", (dir / "phone").string(), "stream", "--host", "127.0.0.1", "--port", *port,
                                   "--platform", "PS4", "--code", "SOUNDTEST", "--mic", "default", "--seconds", "6"},
                                  dir / "phone.txt", 20s, env);
  EXPECT_EQ(phone.status, 0) << phone.output;
  ASSERT_EQ(console.Wait(20s), 0) << console.Output();

  Devices::MonoSound recording;
  ASSERT_TRUE(Devices::ReadMono(dir / "recording" / "phone-1.wav", recording)) << console.Output();
  // At least 3 s of audio, whatever pace the server kept.
  ASSERT_GE(recording.samples.size(), static_cast<std::size_t>(3 * kRate)) << console.Output();
  // The content: loud, and a sine of 440 Hz by its zero crossings over the middle seconds.
  const std::size_t from = recording.samples.size() / 4, to = recording.samples.size() * 3 / 4;
  double energy = 0;
  int crossings = 0;
  for (std::size_t i = from; i < to; ++i) {
    energy += static_cast<double>(recording.samples[i]) * recording.samples[i];
    if ((recording.samples[i - 1] < 0) != (recording.samples[i] < 0)) ++crossings;
  }
  const double rms = std::sqrt(energy / static_cast<double>(to - from));
  const double hz = crossings / 2.0 / (static_cast<double>(to - from) / kRate);
  EXPECT_GT(rms, 0.05) << "the recording is near silence";
  EXPECT_NEAR(hz, kToneHz, 5) << "the recording is not the 440 Hz tone";
  // The console's in-band check: no sample missing or repeated inside the stream.
  EXPECT_NE(console.Output().find(", 0 tone discontinuities"), std::string::npos) << console.Output();
}

// The interface sounds through the server: the app started off any network opens the Wi-Fi
// popup, whose failure sound must reach the sink (its monitor is recorded meanwhile).
TEST_F(SoundServer, TheFailureSoundReachesTheSink) {
  if (::geteuid() != 0 || !Testing::FindProgram("unshare") || !Testing::FindProgram("parec")) {
    GTEST_SKIP() << "skipped: needs root and unshare to start the app off any network";
  }
  const auto monitor = dir / "monitor.raw";
  Testing::Process recorder(Testing::Process::Program{"sh"},
                            {"-c",
                             "exec parec -d companion_sink.monitor --raw --format=s16le --rate=48000 "
                             "--channels=1 > '" +
                                 monitor.string() + "'"},
                            dir / "parec.txt", env);
  std::this_thread::sleep_for(300ms);
  const auto app = Testing::Run(
      Testing::Process::Program{"unshare"},
      {"-n", COMPANION_EXECUTABLE, "--data", (dir / "app").string(), "run", "--headless", "--seconds", "4"},
      dir / "app.txt", 20s, env);
  EXPECT_EQ(app.status, 0) << app.output;
  std::this_thread::sleep_for(300ms);
  recorder.Signal(SIGTERM);
  recorder.Wait(5s);

  std::ifstream in(monitor, std::ios::binary);
  int peak = 0;
  long long samples = 0;
  for (char bytes[2]; in.read(bytes, 2); ++samples) {
    const auto sample =
        static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(sample)));
  }
  EXPECT_GT(samples, kRate) << "the monitor recorded less than a second";
  EXPECT_GT(peak, 1000) << "no sound reached the sink\n" << app.output;
}

// The success sound is played only by the Steam connection screen, which needs a discovering
// client the app does not have: it is played here as the app plays its interface sounds (the
// scene's sound manager with the shipped clips, SDL's output) in this process against the sink,
// whose monitor is recorded meanwhile: silent before, the clip's sound after.
TEST_F(SoundServer, TheSuccessSoundReachesTheSink) {
  if (!Testing::FindProgram("parec")) GTEST_SKIP() << "skipped: parec is not installed (Debian pulseaudio-utils)";
  const auto monitor = dir / "monitor.raw";
  Testing::Process recorder(Testing::Process::Program{"sh"},
                            {"-c",
                             "exec parec -d companion_sink.monitor --latency-msec=20 --raw --format=s16le --rate=48000 "
                             "--channels=1 > '" +
                                 monitor.string() + "'"},
                            dir / "parec.txt", env);
  for (const char* name : {"PULSE_SERVER", "PULSE_SINK", "SDL_AUDIODRIVER"}) {
    for (const std::string& entry : env) {
      if (entry.rfind(std::string(name) + "=", 0) == 0) ::setenv(name, entry.c_str() + std::strlen(name) + 1, 1);
    }
  }
  struct Unset {
    ~Unset() {
      for (const char* name : {"PULSE_SERVER", "PULSE_SINK", "SDL_AUDIODRIVER"}) ::unsetenv(name);
    }
  } unset;
  // The recorder takes a moment to start: the sound plays once it records.
  auto recordedAtLeast = [&](std::size_t p_samples) {
    for (int i = 0; i < 100 && ReadRaw(monitor).size() < p_samples; ++i) std::this_thread::sleep_for(50ms);
    return ReadRaw(monitor).size() >= p_samples;
  };
  ASSERT_TRUE(recordedAtLeast(kRate / 10)) << "the monitor records nothing\n" << recorder.Output();
  std::size_t before = 0;
  {
    Testing::TestRuntime rt;
    auto output = std::make_unique<Devices::SdlAudioOutput>();
    ASSERT_TRUE(output->IsOpen()) << output->Describe();
    EXPECT_EQ(output->Describe(), "SDL output (pulseaudio)");
    Engine::AudioOutput::Install(std::move(output));
    auto* model = Engine::GameObject::Create("SourceTemplate")->AddComponent<Engine::AudioSource>();
    auto* sounds = Engine::GameObject::Create("AudioManager")->AddComponent<AudioManager>();
    sounds->SourceFiles = Devices::LoadAudioClips(Devices::SoundsFolder());
    sounds->AudioSourceTemplate = model;
    // A moment of the output's own silence, then the sound, with frames as the app runs them.
    for (int i = 0; i < 30; ++i, std::this_thread::sleep_for(16ms)) rt.Frame();
    before = ReadRaw(monitor).size();
    ASSERT_NE(sounds->PlayOneShot("QX18_APP_Connect_Ok", true), nullptr);
    for (int i = 0; i < 120; ++i, std::this_thread::sleep_for(16ms)) rt.Frame();
    Engine::AudioOutput::Install(nullptr);
  }
  // The sink's clock may run slow: the recording takes the clip's length and more after it.
  EXPECT_TRUE(recordedAtLeast(before + kRate * 3 / 2));
  recorder.Signal(SIGTERM);
  recorder.Wait(5s);

  const std::vector<std::int16_t> recorded = ReadRaw(monitor);
  EXPECT_GT(before, static_cast<std::size_t>(kRate / 10)) << "the monitor recorded no silence before the sound";
  EXPECT_LT(PeakOf(recorded, 0, before), 1000) << "the sink was not silent before the sound";
  const int after = PeakOf(recorded, before, recorded.size());
  EXPECT_GT(after, 1000) << "the success sound did not reach the sink\n" << recorder.Output();
}

}  // namespace
