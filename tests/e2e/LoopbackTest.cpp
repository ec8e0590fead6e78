// The core end to end on loopback, real sockets and real TLS: the development pairing service
// issues a PIN to the console simulator, the phone exchanges it through the pairing client,
// links up through the facade, follows ASSIGN and MIC_ON and streams a WAV-file microphone; the
// console's recording must equal ⌊s × 32767⌋ of the file, sample for sample.
#include <gtest/gtest.h>

#include "cli/LoopbackSession.h"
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
  EXPECT_TRUE(std::filesystem::exists(result.wav));
  EXPECT_TRUE(std::filesystem::exists(result.report));
}

INSTANTIATE_TEST_SUITE_P(SealedAndClear, Loopback,
                         ::testing::Values(ConsoleSim::Platform::XB1, ConsoleSim::Platform::PS4),
                         [](const auto& p_info) { return std::string(ConsoleSim::PlatformName(p_info.param)); });

TEST(Loopback, AnotherFileIsComparedAgainstItsOwnSamples) {
  std::vector<std::int16_t> voice;
  ASSERT_TRUE(Cli::ExpectedFrameSamples(COMPANION_VOICE_FILE, voice));
  ASSERT_EQ(voice.size(), 4u * 48000);
  // The file starts loud, so the capture's gain never lifts it: its peak is within 10 % of full scale.
  int peak = 0;
  for (std::int16_t v : voice) peak = std::max(peak, std::abs(static_cast<int>(v)));
  EXPECT_GT(peak, 32767 * 0.9);
  EXPECT_LT(peak, 32767);
  EXPECT_FALSE(Cli::ExpectedFrameSamples("/nonexistent.wav", voice));
}

}  // namespace
