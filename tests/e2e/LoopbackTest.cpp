// The core end to end on loopback, real sockets and real TLS: the development pairing service
// issues a PIN to the console simulator, the phone exchanges it through the pairing client,
// links up through the facade, follows ASSIGN and MIC_ON and streams a WAV-file microphone; the
// console's recording must equal what the phone sent, sample for sample, and that is
// ⌊s × 32767⌋ of the file but where the capture's automatic gain lifted its first block.
#include <gtest/gtest.h>

#include <cmath>

#include "cli/Demo.h"
#include "cli/LoopbackSession.h"
#include "demo/Recording.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/Paths.h"
#include "platform/engine/Settings.h"
#include "tests/support/TestRuntime.h"

// Test names and failure lines print the platform, not its raw bytes.
namespace ConsoleSim {
void PrintTo(Platform p_platform, std::ostream* p_out) { *p_out << PlatformName(p_platform); }
}  // namespace ConsoleSim

namespace {

class Loopback : public ::testing::TestWithParam<ConsoleSim::Platform> {};

TEST_P(Loopback, TheConsolesRecordingIsTheCapturedFileSampleForSample) {
  Testing::TempDir out;
  Cli::LoopbackOptions options;
  options.platform = GetParam();
  options.seconds = 3;
  options.manualClock = true;
  options.outDir = out.path();
  const Cli::LoopbackResult result = Cli::RunLoopback(options);

  ASSERT_EQ(result.failure, "");
  EXPECT_EQ(result.pin.size(), 4u);
  EXPECT_TRUE(result.linked);
  // About 3 s at 48 kHz, all of it received, none of it lost, repeated or out of place.
  EXPECT_GE(result.samplesReceived, 3 * 48000);
  EXPECT_EQ(result.samplesReceived, result.samplesSent);
  EXPECT_EQ(result.framesReceived, result.framesSent);
  EXPECT_EQ(result.gapsOrDuplicates, 0);
  EXPECT_TRUE(result.match) << "first difference at sample " << result.firstMismatch;
  // The voice is loud from its 236th sample on: the gain can only have lifted a first block
  // captured before it, never anything later.
  EXPECT_LT(result.lastChangedByCapture, 2048) << result.changedByCapture << " samples changed";
  EXPECT_TRUE(std::filesystem::exists(result.wav));
  EXPECT_TRUE(std::filesystem::exists(result.report));
}

INSTANTIATE_TEST_SUITE_P(SealedAndClear, Loopback,
                         ::testing::Values(ConsoleSim::Platform::XB1, ConsoleSim::Platform::PS4),
                         [](const auto& p_info) { return std::string(ConsoleSim::PlatformName(p_info.param)); });

// The low-latency mode: the phone sends what it recorded every 5 ms between frames too, so its
// frames hold at most 240 samples (one datagram each) and the recording still matches.
TEST(Loopback, TheLowLatencyModeSendsFiveMillisecondFramesThatStillMatch) {
  ASSERT_TRUE(Engine::Settings::LoadText("[audio]\nsend_period_ms = 5\n", "test"));
  Cli::LoopbackOptions options;
  options.platform = ConsoleSim::Platform::XB1;
  options.seconds = 2;
  options.manualClock = true;
  const Cli::LoopbackResult result = Cli::RunLoopback(options);
  Engine::Settings::Clear();

  ASSERT_EQ(result.failure, "");
  EXPECT_TRUE(result.match) << "first difference at sample " << result.firstMismatch;
  EXPECT_EQ(result.samplesReceived, result.samplesSent);
  EXPECT_EQ(result.gapsOrDuplicates, 0);
  EXPECT_GE(result.samplesReceived, 2 * 48000);
  // A frame of the stream is at most one period of samples (the first may hold the start-up's).
  EXPECT_GE(result.framesReceived, (result.samplesReceived - 2048) / 241);
}

// The demo compared the console's recording with the raw file although the capture's automatic
// gain had lifted the first block (captured while the ring was still near silent): about one run
// in 20 ended "mismatch at sample 1". A quiet file is lifted by the gain all through; the
// recording must still match what the phone sent, and the changed samples are counted.
TEST(Loopback, AQuietFileLiftedByTheGainStillMatchesWhatThePhoneSent) {
  Testing::TempDir dir;
  std::vector<float> quiet(48000);
  for (std::size_t i = 0; i < quiet.size(); ++i)
    quiet[i] = 0.25f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / 48000.0f);
  ASSERT_TRUE(Devices::WriteMonoPcm16(dir / "quiet.wav", quiet, 48000));
  Cli::LoopbackOptions options;
  options.platform = ConsoleSim::Platform::PS4;
  options.seconds = 1;
  options.manualClock = true;
  options.wavFile = (dir / "quiet.wav").string();
  const Cli::LoopbackResult result = Cli::RunLoopback(options);

  ASSERT_EQ(result.failure, "");
  EXPECT_TRUE(result.match) << "first difference at sample " << result.firstMismatch;
  EXPECT_EQ(result.samplesReceived, result.samplesSent);
  // Nearly every sample of a quarter-scale tone is scaled (×4), all but its zero crossings.
  EXPECT_GT(result.changedByCapture, result.samplesSent * 9 / 10);
}

// The same fault seen as the user ran it: the whole demo, 20 times in a row, each a match.
TEST(Loopback, TheDemoMatchesTwentyTimesInARow) {
  Testing::TempDir dir;
  // The demo's store in the test's own folder, not the user's.
  Engine::Paths::OverrideUserDataDir(dir / "data");
  for (int run = 1; run <= 20; ++run) {
    Cli::DemoOptions options;
    options.seconds = 1;
    options.fast = true;
    options.core = true;  // the capture and the link; the screens' demo has tests of its own
    options.out = (dir / ("run-" + std::to_string(run))).string();
    ::testing::internal::CaptureStdout();
    const int code = Cli::RunDemo(options);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(code, 0) << "run " << run << ":\n" << out;
    ASSERT_NE(out.find("what the phone sent: match\n"), std::string::npos) << "run " << run << ":\n" << out;
  }
  Engine::Paths::OverrideUserDataDir({});
}

TEST(Loopback, AnotherFileIsComparedAgainstItsOwnSamples) {
  const auto read = Demo::ExpectedFrameSamples(COMPANION_VOICE_FILE);
  ASSERT_TRUE(Testing::Succeeded(read.outcome()));
  const std::vector<std::int16_t>& voice = *read;
  ASSERT_EQ(voice.size(), 4u * 48000);
  // The file starts loud, so the capture's gain never lifts it: its peak is within 10 % of full scale.
  int peak = 0;
  for (std::int16_t v : voice) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 32767 * 0.9);
  EXPECT_LT(peak, 32767);
  EXPECT_FALSE(Demo::ExpectedFrameSamples("/nonexistent.wav"));
}

}  // namespace
