// The ring's samples: automatic gain, refresh from arrays and clips, rate conversion and the
// 16-bit serialisation that the audio frames carry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <sstream>
#include <vector>

#include "audio/AudioData.h"
#include "audio/MathV.h"
#include "audio/MemoryStreamExtensions.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "audio/SampleKernels.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/Log.h"

namespace {

// wantGain is what Gain() reports; applied tells whether the samples were really multiplied by it,
// which is not the case for gains up to 1.1.
struct GainCase {
  float peak;
  float wantGain;
  bool applied;
};

TEST(AudioDataGain, TheGainLiftsThePeakToFullScaleWithinOneToFive) {
  const GainCase cases[] = {
      {0.5f, 2.0f, true},                                 // doubled
      {0.95f, 1.0f / 0.95f, false},                       // 1.0526 lies within the 1.1 precision: not applied
      {0.1f, 5.0f, true},                                 // limited to 5, not 10
      {1.0f / 1.1f, 1.1f, false},                         // the limit itself is not applied
      {0.8f, 1.25f, true},          {2.0f, 1.0f, false},  // a peak above full scale is not lowered
  };
  // The gain is 1 / peak held between 1 and 5. For a peak of 0.5 it is 2, so the samples 0.5 and
  // 0.25 are stored as 1.0 and 0.5. For 0.95 Gain() still reports 1.0526, but the samples stay as
  // they were.
  for (const auto& c : cases) {
    AudioData data;
    data.Capacity(4);
    // The peak sample at the start, a quieter one beyond the window's first cell.
    const std::vector<float> samples{c.peak, c.peak / 2};
    ASSERT_TRUE(data.SyncArray(samples, 2));
    EXPECT_FLOAT_EQ(data.Gain(), c.wantGain) << "peak " << c.peak;
    const float factor = c.applied ? c.wantGain : 1.0f;
    EXPECT_FLOAT_EQ(data.Array()[0], c.peak * factor) << "peak " << c.peak;
    EXPECT_FLOAT_EQ(data.Array()[1], c.peak / 2 * factor) << "peak " << c.peak;
  }
}

TEST(AudioDataGain, NoPeakMeansUnitGainAndThePeakOnlyGrows) {
  AudioData data;
  EXPECT_EQ(data.Gain(), 1.0f);
  data.Capacity(4);
  const std::vector<float> loud{-0.5f};
  const std::vector<float> quiet{0.25f, 0.0f, 0.0f, 0.0f};
  // The peak is a magnitude: -0.5 counts as 0.5.
  ASSERT_TRUE(data.SyncArray(loud, 1));
  EXPECT_FLOAT_EQ(data.Peak(), 0.5f);
  // Replaces all four cells, so the loud sample is gone from the ring, yet its peak still sets the
  // gain.
  ASSERT_TRUE(data.SyncArray(quiet, 4));
  EXPECT_FLOAT_EQ(data.Peak(), 0.5f);
  EXPECT_FLOAT_EQ(data.Array()[0], 0.5f);  // the fresh 0.25 with the kept gain of 2
  // Clearing forgets the peak too, which brings the gain back to 1.
  data.Clear();
  EXPECT_EQ(data.Gain(), 1.0f);
}

TEST(AudioDataGain, ApplyGainOverARangeWorksInPlace) {
  std::vector<float> values{1, 2, 3, 4, 5};
  // Start 1 and count 3 touch cells 1 to 3 only. Source and destination are the same array here.
  AudioData::ApplyGain(values, values, 1, 3, 2.0f);
  EXPECT_EQ(values, (std::vector<float>{1, 4, 6, 8, 5}));
  std::vector<float> out(5, 0.0f);
  // Reads the values already changed above: 8 and 5 become 4 and 2.5, and cells 0 to 2 of the
  // output keep their zeros.
  AudioData::ApplyGain(values, out, 3, 10, 0.5f);  // a range past the end stops at it
  EXPECT_EQ(out, (std::vector<float>{0, 0, 0, 4, 2.5f}));
}

TEST(AudioDataSync, AFailedCopyLeavesRingAndPeakAlone) {
  AudioData data;
  data.Capacity(4);
  const std::vector<float> first{0.5f, 0.5f};
  ASSERT_TRUE(data.SyncArray(first, 2));
  const std::vector<float> tooLong(5, 0.1f);
  EXPECT_FALSE(data.SyncArray(tooLong, 5));  // longer than the ring
  EXPECT_FALSE(data.SyncArray(first, 3));    // longer than the source
  EXPECT_FALSE(data.SyncArray(first, -1));
  // Still the 0.5 of the first copy times its gain of 2. None of the refused calls wrote a sample
  // or moved the peak.
  EXPECT_FLOAT_EQ(data.Array()[0], 1.0f);
  EXPECT_FLOAT_EQ(data.Peak(), 0.5f);
  // A null clip is refused with false as well.
  EXPECT_FALSE(data.SyncArray(nullptr, false, 0, 0));
}

TEST(AudioDataSync, AClipRefreshesTheWholeRingDirectlyOrThroughTheResampler) {
  auto clip = Engine::AudioClip::Create("mic", 4, 1, 4);
  const std::vector<float> recorded{0.1f, 0.2f, 0.3f, 0.4f};
  ASSERT_TRUE(clip->SetData(recorded, 0));
  {
    AudioData direct;
    direct.Capacity(4);
    // Equal rates and no resampling: the clip's four samples fill the ring's four cells one to
    // one.
    ASSERT_TRUE(direct.SyncArray(clip.get(), false, 4, 4));
    // Peak 0.4: gain 2.5 on fresh samples.
    EXPECT_FLOAT_EQ(direct.Array()[0], 0.25f);
    EXPECT_FLOAT_EQ(direct.Array()[3], 1.0f);
  }
  // Shared static state: set to the clip's rate for the resampled path and put back to 0 at the
  // end, so that other tests do not see it.
  MicrophoneSmartphoneManager::microphonerate = 4;
  AudioData doubled;
  doubled.Capacity(8);
  ASSERT_TRUE(doubled.SyncArray(clip.get(), true, 4, 8));
  // The first buffer holds the 4 samples as recorded, the second the 8 after doubling the rate.
  EXPECT_EQ(doubled.ResampledData().size(), 4u);
  EXPECT_EQ(doubled.ResampledData2().size(), 8u);
  // Each recorded sample appears twice, times the gain of 2.5: 0.1 gives 0.25, 0.25 and 0.4 gives
  // 1.0, 1.0.
  const std::vector<float> want{0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f, 1.0f, 1.0f};
  for (std::size_t i = 0; i < want.size(); ++i) EXPECT_FLOAT_EQ(doubled.Array()[i], want[i]) << i;
  MicrophoneSmartphoneManager::microphonerate = 0;
}

TEST(AudioDataResample, SizesAndNearestSamplesForTheRatesInUse) {
  struct Case {
    int in, out, wantSize;
  };
  for (const Case c :
       {Case{44100, 48000, 48000}, Case{16000, 48000, 48000}, Case{48000, 16000, 16000}, Case{22050, 48000, 48000}}) {
    std::vector<float> input(static_cast<std::size_t>(c.in));
    // Every input sample holds its own index, so an output value names the source sample it came
    // from. A float holds these whole numbers exactly.
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = static_cast<float>(i);
    // Large enough for the longest result; a cell left at -1 was never written.
    std::vector<float> output(48000, -1.0f);
    Engine::LogCapture log;
    int newsize = 0;
    AudioData::Resample(input, output, c.in, c.out, c.in, newsize);
    EXPECT_EQ(newsize, c.wantSize) << c.in << " -> " << c.out;
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << log.Dump();
    // Start, middle and last cell. From 44100 to 48000, cell 3 takes source 3 × 44100 / 48000 =
    // 2.76, cut down to 2.
    for (int i : {0, 1, 2, 3, newsize / 2, newsize - 1}) {
      // NOLINTNEXTLINE(bugprone-integer-division): the source sample the resampler picks, as it does
      const auto want = static_cast<float>(static_cast<long long>(i) * c.in / c.out);
      EXPECT_EQ(output[static_cast<std::size_t>(i)], want) << c.in << " -> " << c.out << " at " << i;
    }
  }
}

TEST(AudioDataResample, AShortOutputGivesOneErrorLineAndStillTheFullSize) {
  const std::vector<float> input(100, 0.5f);
  std::vector<float> output(150, 0.0f);
  Engine::LogCapture log;
  int newsize = 0;
  // 100 samples at twice the rate need 200 cells and only 150 exist. The reported size stays 200,
  // the cells that fit are filled up to the last, and the 50 that do not fit give one log line
  // between them.
  AudioData::Resample(input, output, 100, 200, 100, newsize);
  EXPECT_EQ(newsize, 200);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "Resample : Error OutOfRange : "), 1);
  EXPECT_EQ(output[149], 0.5f);
}

// Fills the destination with 0xEE first, so bytes that Serialize leaves alone can be recognised.
// p_size is the room offered, p_max the byte limit passed on, and p_written receives the resulting
// count.
std::vector<std::uint8_t> SerializeAll(AudioData& p_data, int p_max, int p_offset, bool p_remove, int& p_written,
                                       std::size_t p_size = 64) {
  std::vector<std::uint8_t> bytes(p_size, 0xEE);
  p_data.Serialize(bytes, p_written, p_max, p_offset, p_remove);
  return bytes;
}

// Builds a window of known samples starting at ring cell p_offset and wrapping at the capacity.
// Storing through Item bypasses the gain, so the serialised bytes can be compared with the raw
// samples. The length is set first because the loop runs up to it.
AudioData WindowOf(const std::vector<float>& p_samples, int p_capacity, int p_offset) {
  AudioData data;
  data.Capacity(p_capacity);
  data.Offset(p_offset);
  data.Length(static_cast<int>(p_samples.size()));
  for (int i = 0; i < data.Length(); ++i) data.Item(i, p_samples[static_cast<std::size_t>(i)]);
  return data;
}

// A sample is multiplied by 32767, floored and written low byte first. Flooring matters below
// zero: -0.5 gives -16383.5 and so -16384 (0xC000), where cutting off the fraction would give
// -16383 (0xC001).
TEST(AudioDataSerialize, SamplesBecomeFlooredLittleEndianSixteenBitValues) {
  struct Case {
    float sample;
    std::uint8_t low, high;
  };
  const Case cases[] = {
      {0.5f, 0xFF, 0x3F},   // 16383.5 -> 16383
      {-0.5f, 0x00, 0xC0},  // -16383.5 -> -16384
      {1.0f, 0xFF, 0x7F},
      {-1.0f, 0x01, 0x80},
      {0.0f, 0x00, 0x00},
      {1.5f, 0xFE, 0xBF},       // 49150: no clipping, the low 16 bits wrap
      {2.0f, 0xFE, 0xFF},       // 65534
      {-0.00001f, 0xFF, 0xFF},  // -0.33 floors to -1
      // No 32-bit integer holds these: the integer indefinite, whose low half is 0.
      {std::numeric_limits<float>::quiet_NaN(), 0x00, 0x00},
      {1e10f, 0x00, 0x00},
      {-1e10f, 0x00, 0x00},
  };
  for (const auto& c : cases) {
    AudioData data = WindowOf({c.sample}, 4, 0);
    int written = 0;
    auto bytes = SerializeAll(data, 4096, 0, false, written);
    EXPECT_EQ(written, 2);
    EXPECT_EQ(bytes[0], c.low) << c.sample;
    EXPECT_EQ(bytes[1], c.high) << c.sample;
  }
}

// The whole-run conversion (vector code) against the definition in double precision: the
// product in single precision, floored, low 16 bits of the 32-bit integer, 0 where none holds it.
TEST(AudioDataSerialize, LongRunsConvertEverySampleAsTheDefinitionSays) {
  const auto definition = [](float p_sample) -> std::uint16_t {
    const auto product = static_cast<double>(p_sample * 32767.0f);
    // Written as a negated range test so that NaN, which fails every comparison, also ends at 0.
    // The upper bound is excluded because 2147483648 no longer fits a signed 32-bit integer.
    if (!(product >= -2147483648.0 && product < 2147483648.0)) return 0;
    // Going through the wider signed type and then the unsigned one keeps the low 16 bits of
    // negative values well defined: -1 becomes 0xFFFF.
    return static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(product))) &
                                      0xFFFFu);
  };
  // The edge values: NaN, infinities, negative zero, subnormals and both sides of the 32-bit
  // limits. -1e-40 has to floor to -1, which code that flushes subnormals to zero would miss.
  std::vector<float> samples = {std::numeric_limits<float>::quiet_NaN(),
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                -0.0f,
                                1e-40f,
                                -1e-40f,
                                -2147483648.0f / 32767.0f,
                                2147483520.0f / 32767.0f,
                                2147483648.0f / 32767.0f,
                                std::nextafter(-2147483648.0f / 32767.0f, -1e10f),
                                65536.0f / 32767.0f,
                                -1.0000001f};
  for (int i = -40000; i <= 40000; i += 7) samples.push_back(static_cast<float>(i) / 16384.0f);  // ±2.4, fractions
  // Exponents run from -8 to 31, so the products go from small fractions to far beyond the 32-bit
  // range.
  for (int i = 0; i < 300; ++i) samples.push_back(std::ldexp(1.0f + static_cast<float>(i) / 300.0f, i % 40 - 8));
  // Starting half way round a ring only five cells larger than the run makes the window wrap, so
  // the conversion has to handle two separate pieces.
  AudioData data = WindowOf(samples, static_cast<int>(samples.size()) + 5, static_cast<int>(samples.size()) / 2);
  int written = 0;
  // The byte limit lies far above the need, and the destination has exactly two bytes per sample,
  // so a write past the run would leave the buffer.
  const auto bytes = SerializeAll(data, 1 << 20, 0, false, written, 2 * samples.size());
  ASSERT_EQ(written, static_cast<int>(2 * samples.size()));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    ASSERT_EQ(value, definition(samples[i])) << "sample " << i << " = " << samples[i];
    // The single-sample function must agree with the whole-run conversion.
    ASSERT_EQ(AudioData::Pcm16(samples[i]), value) << "sample " << i;
  }
  // The portable loop, which this machine may not run by itself, gives the same bytes.
  std::vector<std::uint8_t> portable(2 * samples.size());
  SampleKernels::Pcm16LittleEndianPortable(samples.data(), portable.data(), samples.size());
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto value = static_cast<std::uint16_t>(portable[2 * i] | (portable[2 * i + 1] << 8));
    ASSERT_EQ(value, definition(samples[i])) << "portable, sample " << i << " = " << samples[i];
  }
}

TEST(AudioDataSerialize, AFrameOfThreeSamplesAfterTwoLengthBytes) {
  AudioData data = WindowOf({0.5f, -0.5f, 1.0f}, 8, 6);  // wraps: ring cells 6, 7, 0
  int written = 0;
  auto bytes = SerializeAll(data, 4096, 2, false, written);
  // The written count includes the offset: 2 bytes skipped plus 3 samples of 2 bytes.
  EXPECT_EQ(written, 8);
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 2, bytes.begin() + 8),
            (std::vector<std::uint8_t>{0xFF, 0x3F, 0x00, 0xC0, 0xFF, 0x7F}));
  EXPECT_EQ(bytes[0], 0xEE) << "the bytes before the offset are the caller's";
  EXPECT_EQ(bytes[8], 0xEE);
  EXPECT_EQ(data.Length(), 3) << "kept without the remove flag";
}

TEST(AudioDataSerialize, TheLimitsAndTheRemoveFlag) {
  AudioData data = WindowOf({0.1f, 0.2f, 0.3f, 0.4f, 0.5f}, 8, 5);
  int written = 0;
  SerializeAll(data, 5, 0, true, written);  // ⌊5 ÷ 2⌋ = 2 samples
  EXPECT_EQ(written, 4);
  EXPECT_EQ(data.Length(), 3);
  // The window start moves past the two samples taken, from cell 5 to cell 7.
  EXPECT_EQ(data.Offset(), 7);
  EXPECT_FLOAT_EQ(data.Item(0), 0.3f);
  // A destination with room for one sample after the offset takes one, not more.
  auto bytes = SerializeAll(data, 4096, 3, true, written, 6);
  // Six bytes less the offset of 3 leave room for one whole sample: 3 + 2 = 5. The odd byte stays
  // unused, and the window start wraps from cell 7 to 0.
  EXPECT_EQ(written, 5);
  EXPECT_EQ(data.Length(), 2);
  // The last samples leave the window: it empties.
  SerializeAll(data, 4096, 0, true, written);
  EXPECT_EQ(written, 4);
  EXPECT_EQ(data.Length(), 0);
  EXPECT_EQ(data.Offset(), 2);
  SerializeAll(data, 4096, 2, true, written);
  // An empty window adds nothing, so the count is just the offset.
  EXPECT_EQ(written, 2);
}

TEST(MathV, MaxAbsIsTheLargerOfTheExtremes) {
  // An empty input gives 0 rather than reading a first element.
  EXPECT_EQ(MathV::MaxAbs({}), 0.0f);
  const std::vector<float> negative{0.25f, -0.75f, 0.5f};
  const std::vector<float> positive{-0.25f, 0.9f, -0.5f};
  const std::vector<float> single{-0.125f};
  EXPECT_EQ(MathV::MaxAbs(negative), 0.75f);
  EXPECT_EQ(MathV::MaxAbs(positive), 0.9f);
  EXPECT_EQ(MathV::MaxAbs(single), 0.125f);
}

TEST(MemoryStreamExtensions, AppendsWriteAtTheCurrentPosition) {
  std::stringstream stream("abcdef");
  // Moves only the write position; the appends then overwrite "cde" and leave the "f" behind them.
  stream.seekp(2);
  MemoryStreamExtensions::Append(stream, std::uint8_t{'X'});
  const std::uint8_t more[] = {'Y', 'Z'};
  MemoryStreamExtensions::Append(stream, more);
  EXPECT_EQ(stream.str(), "abXYZf");
  // From the end, the same call lengthens the stream instead of overwriting.
  stream.seekp(0, std::ios::end);
  MemoryStreamExtensions::Append(stream, std::uint8_t{0});
  // The explicit length of 7 keeps the trailing zero byte, at which a plain C string would end.
  EXPECT_EQ(stream.str(), std::string("abXYZf\0", 7));
}

}  // namespace
