// The ring buffer's window: indexing across the ring's end, cursor and end moves, the length
// clamp and the energy cache.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "audio/AudioData.h"
#include "platform/engine/Log.h"

namespace {

// A ring of the given capacity whose cell k holds k, with the window set afterwards.
void FillRing(AudioData& p_data, int p_capacity) {
  // The view is taken after the capacity is set, since growing replaces the ring. As each cell
  // holds its own index, a value read later names the cell it came from.
  p_data.Capacity(p_capacity);
  auto ring = p_data.Array();
  std::iota(ring.begin(), ring.end(), 0.0f);
}

std::vector<float> Window(const AudioData& p_data) {
  std::vector<float> out;
  // Reads through Item, so the samples come in window order even where the window wraps.
  for (int i = 0; i < p_data.Length(); ++i) out.push_back(p_data.Item(i));
  return out;
}

TEST(AudioDataWindow, AWindowPastTheRingsEndReadsOnFromIndexZero) {
  AudioData data;
  FillRing(data, 8);
  data.Offset(6);
  data.Length(4);
  EXPECT_EQ(Window(data), (std::vector<float>{6, 7, 0, 1}));
  // The window starts at 6 and holds 4, so it ends at 10, which is cell 2 in a ring of 8.
  EXPECT_EQ(data.EndCursor(), 2);
  auto trimmed = data.TrimedArray();
  EXPECT_EQ(std::vector<float>(trimmed.begin(), trimmed.end()), (std::vector<float>{6, 7, 0, 1}));
  // Outside the window nothing is read or written.
  EXPECT_EQ(data.Item(4), 0.0f);
  EXPECT_EQ(data.Item(-1), 0.0f);
  // Index 4 would fall on cell 2 and index -1 on cell 5. Both exist in the ring but lie outside
  // the window, so the writes are dropped.
  data.Item(4, 99.0f);
  data.Item(-1, 99.0f);
  for (float cell : data.Array()) EXPECT_NE(cell, 99.0f);
  // Index 3 is cell 6 + 3 = 9, wrapped to 1.
  data.Item(3, 42.0f);
  EXPECT_EQ(data.Array()[1], 42.0f);
}

TEST(AudioDataWindow, TrimedArrayKeepsItsStorageWhileTheWindowSizeChanges) {
  AudioData data;
  FillRing(data, 8);
  data.Offset(2);
  data.Length(5);
  // The result is a view and owns nothing. Its address stays the same while the window shrinks
  // from 5 samples to 3.
  const float* first = data.TrimedArray().data();
  data.Length(3);
  auto shorter = data.TrimedArray();
  EXPECT_EQ(shorter.data(), first);
  EXPECT_EQ(std::vector<float>(shorter.begin(), shorter.end()), (std::vector<float>{2, 3, 4}));
  data.Length(0);
  EXPECT_TRUE(data.TrimedArray().empty());
}

TEST(AudioDataWindow, EndCursorBelowTheStartMakesAWrappingWindow) {
  AudioData data;
  FillRing(data, 8);
  data.Offset(5);
  // The length is 2 - 5 + 8 = 5, with the ring's size added because the end lies below the start.
  data.EndCursor(2);
  EXPECT_EQ(data.Length(), 5);
  EXPECT_EQ(Window(data), (std::vector<float>{5, 6, 7, 0, 1}));
  data.EndCursor(7);
  EXPECT_EQ(data.Length(), 2);
  // An end at the start is an empty window, not a full one.
  data.EndCursor(5);
  EXPECT_EQ(data.Length(), 0);
}

struct CursorCase {
  const char* name;
  int offset, length, cursor;
  int wantOffset, wantLength;
};

// The cursor is given unwrapped, and its distance from the old start changes the length. Going
// from 6 to 9 drops 3 of 4 samples and starts at 9 - 8 = 1; going from 1 to -1 starts at 7 and
// shortens 6 to 4. A step back that exceeds the length, such as 3 with one sample, leaves it
// alone.
TEST(AudioDataWindow, CursorMovesFollowTheirRules) {
  const CursorCase cases[] = {
      {"forward inside the window drops the oldest", 6, 4, 7, 7, 3},
      {"forward past the ring's end wraps the start", 6, 4, 9, 1, 1},
      {"forward by the whole window empties it", 6, 4, 10, 2, 0},
      {"forward beyond the window empties it", 1, 2, 13, 5, 0},
      {"back shortens the window by the same amount", 4, 4, 2, 2, 2},
      {"back by more than the window leaves the length", 4, 1, 1, 1, 1},
      {"back below zero wraps", 1, 6, -1, 7, 4},
      {"no move changes nothing", 3, 3, 3, 3, 3},
  };
  for (const auto& c : cases) {
    AudioData data;
    FillRing(data, 8);
    data.Offset(c.offset);
    data.Length(c.length);
    data.Cursor(c.cursor);
    EXPECT_EQ(data.Offset(), c.wantOffset) << c.name;
    EXPECT_EQ(data.Length(), c.wantLength) << c.name;
    EXPECT_EQ(data.Cursor(), data.Offset()) << c.name;
  }
}

TEST(AudioDataWindow, EmptyingTheWindowWithTheCursorZeroesThePeak) {
  AudioData data;
  data.Capacity(8);
  const std::vector<float> loud{0.5f, -0.25f};
  ASSERT_TRUE(data.SyncArray(loud, 2));
  // Narrowed to the two samples, so that moving the cursor to 2 leaves nothing in the window.
  data.Length(2);
  ASSERT_EQ(data.Peak(), 0.5f);
  // One sample is left, and the peak stays although the loud sample has gone. Only an empty window
  // resets it, and the gain with it.
  data.Cursor(1);
  EXPECT_EQ(data.Peak(), 0.5f);
  data.Cursor(2);
  EXPECT_EQ(data.Peak(), 0.0f);
  EXPECT_EQ(data.Gain(), 1.0f);
}

// The sender's way to keep at most 10000 samples: the start moves back by the excess.
TEST(AudioDataWindow, AMoveBackByTheExcessLeavesExactlyTheWantedCount) {
  AudioData data;
  data.Capacity(48000);
  data.Offset(100);
  data.Length(12000);
  // The target is 100 - 12000 + 10000 = -1900, a step back of 2000. The length drops by those
  // 2000, and the start wraps to 48000 - 1900 = 46100.
  data.Cursor(data.Offset() - data.Length() + 10000);
  EXPECT_EQ(data.Length(), 10000);
  EXPECT_EQ(data.Offset(), 48000 + 100 - 2000);
}

TEST(AudioDataWindow, OffsetWrapsIntoTheRingAndStaysRawWithoutOne) {
  AudioData data;
  // Without a ring there is no size to wrap by, so the number is kept as it is.
  data.Offset(10);
  EXPECT_EQ(data.Offset(), 10);
  EXPECT_EQ(data.EndCursor(), 10);
  data.Capacity(8);
  data.Offset(10);
  EXPECT_EQ(data.Offset(), 2);
  // A negative start counts back from the ring's end: -3 + 8 = 5.
  data.Offset(-3);
  EXPECT_EQ(data.Offset(), 5);
}

TEST(AudioDataWindow, CapacityGrowsNeverShrinksAndSetsTheLength) {
  AudioData data;
  data.Capacity(4);
  EXPECT_EQ(data.Capacity(), 4);
  EXPECT_EQ(data.Length(), 4);
  data.Array()[0] = 1.0f;
  // A smaller request keeps the ring and its samples and only sets the length. A larger one makes
  // a new ring without the old samples, so a view taken earlier must not be used after it.
  data.Capacity(2);
  EXPECT_EQ(data.Capacity(), 4);
  EXPECT_EQ(data.Length(), 2);
  EXPECT_EQ(data.Array()[0], 1.0f);
  data.Capacity(16);
  EXPECT_EQ(data.Capacity(), 16);
  EXPECT_EQ(data.Array()[0], 0.0f) << "a new ring starts silent";
  // A negative size is ignored and leaves the length alone too.
  data.Capacity(-1);
  EXPECT_EQ(data.Capacity(), 16);
  EXPECT_EQ(data.Length(), 16);
}

TEST(AudioDataWindow, ALengthBeyondTheCapacityIsClampedWithAWarning) {
  Engine::LogCapture log;
  AudioData data;
  data.Capacity(8);
  // Set to 3 first, so that 8 afterwards shows a clamp and not a refused call.
  data.Length(3);
  data.Length(10);
  EXPECT_EQ(data.Length(), 8);
  EXPECT_EQ(
      log.Count(Engine::LogLevel::Warning, "AudioData error Length[10] > [8]Capacity\nClamp Length == Capacity = 8"),
      1);
  // A negative length is ignored, not clamped to 0.
  data.Length(-2);
  EXPECT_EQ(data.Length(), 8);
}

TEST(AudioDataWindow, ClearWithoutStorageWarnsWithCapacityZero) {
  Engine::LogCapture log;
  AudioData data;
  data.Clear();
  EXPECT_EQ(data.Length(), 0);
  EXPECT_EQ(data.Offset(), 0);
  EXPECT_EQ(
      log.Count(Engine::LogLevel::Warning, "AudioData error Length[0] > [0]Capacity\nClamp Length == Capacity = 0"), 1);
}

TEST(AudioDataWindow, DisposeDropsTheStorageButKeepsThePeak) {
  AudioData data;
  data.Capacity(4);
  const std::vector<float> samples{0.25f};
  ASSERT_TRUE(data.SyncArray(samples, 1));
  data.Dispose();
  EXPECT_FALSE(data.HasArray());
  EXPECT_EQ(data.Capacity(), 0);
  EXPECT_EQ(data.Length(), 0);
  // Clear differs here: after it the gain is back to 1.
  EXPECT_EQ(data.Peak(), 0.25f);
}

// The energy is cached, so each change of a sample or of the window has to make the old value
// invalid. Each step below changes one thing and asks again.
TEST(AudioDataWindow, EnergyIsTheMeanSquareOfTheWindowAndFollowsEveryChange) {
  AudioData data;
  EXPECT_EQ(data.Energy(), 0.0f);
  data.Capacity(8);
  auto ring = data.Array();
  const float values[] = {0.5f, -0.5f, 1.0f, 0.0f, 0.0f, 0.0f, 0.25f, 0.25f};
  std::copy(std::begin(values), std::end(values), ring.begin());
  data.Offset(6);
  data.Length(4);  // 0.25, 0.25, 0.5, -0.5
  EXPECT_FLOAT_EQ(data.Energy(), (0.0625f + 0.0625f + 0.25f + 0.25f) / 4);
  // Index 0 is cell 6 here. The 1.0 written to it comes back in the last check, where the window
  // covers the whole ring.
  data.Item(0, 1.0f);
  EXPECT_FLOAT_EQ(data.Energy(), (1.0f + 0.0625f + 0.25f + 0.25f) / 4);
  data.Cursor(7);  // 0.25, 0.5, -0.5
  EXPECT_FLOAT_EQ(data.Energy(), (0.0625f + 0.25f + 0.25f) / 3);
  // The end lies below the start, so the length is 3 - 7 + 8 = 4.
  data.EndCursor(3);  // 0.25, 0.5, -0.5, 1.0
  EXPECT_FLOAT_EQ(data.Energy(), (0.0625f + 0.25f + 0.25f + 1.0f) / 4);
  data.Length(20);  // clamped to the whole ring from index 7
  // CalculEnergy works the value out anew, so the cached result is compared with a fresh one.
  EXPECT_FLOAT_EQ(data.Energy(), data.CalculEnergy());
  EXPECT_FLOAT_EQ(data.Energy(), (0.25f + 0.25f + 1.0f + 1.0f + 0.0625f) / 8);
}

TEST(AudioDataWindow, ToStringShowsPercentagesAndFiveDigitSizes) {
  AudioData data;
  data.Capacity(8);
  const std::vector<float> samples{0.5f, 0.5f, 0.5f, 0.5f};
  ASSERT_TRUE(data.SyncArray(samples, 4));  // peak 0.5: gain 2, samples become 1
  // Four samples of 1 have a mean square of 1, shown as 100%. Over all eight cells the four silent
  // ones halve it to 50%, while the gain depends on the peak alone and stays at 200%.
  data.Length(4);
  EXPECT_EQ(data.ToString(), "Energy[100%] Gain[200%] Capacity[00008]>=Length[00004]");
  data.Length(8);
  EXPECT_EQ(data.ToString(), "Energy[50%] Gain[200%] Capacity[00008]>=Length[00008]");
}

}  // namespace
