// The engine's clips and sources: wrapping reads and writes, play state on the engine clock,
// leaving a loop, cloning a template.
#include <gtest/gtest.h>

#include <vector>

#include "platform/devices/SilentAudioOutput.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "tests/support/TestRuntime.h"

namespace {

TEST(AudioClip, ReadsAndWritesWrapAroundTheClipsEnd) {
  // Four samples on one channel at 8 per second last 4 ÷ 8 = 0.5 s.
  auto clip = Engine::AudioClip::Create("c", 4, 1, 8);
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->length(), 0.5f);
  const std::vector<float> values{1, 2, 3};
  ASSERT_TRUE(clip->SetData(values, 2));  // cells 2, 3, 0
  std::vector<float> read(6, -1.0f);
  // The write left the cells as 3, 0, 1, 2. Six samples from cell 1 therefore run to the end and
  // go round once more: 0, 1, 2, 3, then 0, 1.
  ASSERT_TRUE(clip->GetData(read, 1));
  EXPECT_EQ(read, (std::vector<float>{0, 1, 2, 3, 0, 1}));
  // Longer than the clip: only the last clip-length part survives, in ring order.
  const std::vector<float> longer{1, 2, 3, 4, 5, 6};
  // The values 1 to 4 fill the ring, then 5 and 6 land on cells 0 and 1 again.
  ASSERT_TRUE(clip->SetData(longer, 0));
  std::vector<float> whole(4);
  ASSERT_TRUE(clip->GetData(whole, 0));
  EXPECT_EQ(whole, (std::vector<float>{5, 6, 3, 4}));
  // Only the run of samples wraps, not the start: it must lie in 0 to 3, and 4 is refused instead
  // of being read as 0.
  EXPECT_FALSE(clip->GetData(whole, 4));
  EXPECT_FALSE(clip->GetData(whole, -1));
  Engine::LogCapture log;
  // A clip without samples or without a rate is refused with a null pointer and one error line
  // each.
  EXPECT_EQ(Engine::AudioClip::Create("bad", 0, 1, 8), nullptr);
  EXPECT_EQ(Engine::AudioClip::Create("bad", 4, 1, 0), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "AudioClip::Create"), 2);
}

class Sources : public ::testing::Test {
 protected:
  // `rt` is declared first, so the runtime exists before this body creates objects, and it is
  // destroyed last. The clip has 100 samples at 100 per second, so times in seconds read as parts
  // of the clip.
  Sources() {
    auto silent = std::make_unique<Devices::SilentAudioOutput>();
    // Kept before the move, because Install takes the ownership. The pointer is good until another
    // output is installed.
    output = silent.get();
    Engine::AudioOutput::Install(std::move(silent));
    clip = Engine::AudioClip::Create("one second", 100, 1, 100);
    source = Engine::GameObject::Create("Source")->AddComponent<Engine::AudioSource>();
    source->clip(clip);
    rt.Frame();
  }
  ~Sources() override { Engine::AudioOutput::Install(nullptr); }

  Testing::TestRuntime rt;
  Devices::SilentAudioOutput* output = nullptr;
  std::shared_ptr<Engine::AudioClip> clip;
  Engine::AudioSource* source = nullptr;
};

TEST_F(Sources, AOneShotPlaysForItsClipsLength) {
  EXPECT_FALSE(source->isPlaying());
  // Time moves only with the frames: 0.6 s is inside the one-second clip, and 0.6 + 0.41 = 1.01 s
  // is just past it.
  source->Play();
  EXPECT_EQ(output->Active(), 1);
  rt.Frame(0.6);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_NEAR(source->time(), 0.6f, 1e-4f);
  rt.Frame(0.41);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(output->Active(), 0) << "the voice is stopped with the sound";
}

TEST_F(Sources, LeavingTheLoopKeepsThePlaceSoTheSoundEndsAtTheClipsEnd) {
  source->loop(true);
  source->Play();
  // After 2.7 s the loop is 0.7 s into its third round. Leaving it keeps that place, so 0.95 s
  // still sounds and 1.05 s is over. Counting the full 2.7 s would end the sound at once.
  rt.Frame(2.7);
  EXPECT_TRUE(source->isPlaying());
  source->loop(false);
  EXPECT_NEAR(source->time(), 0.7f, 1e-3f);
  rt.Frame(0.25);
  EXPECT_TRUE(source->isPlaying());
  rt.Frame(0.1);
  EXPECT_FALSE(source->isPlaying());
}

TEST_F(Sources, StopChangingTheClipAndDisablingAllStopTheSound) {
  // No frame runs in this test, so the sound can't end by itself: each silence comes from the call
  // just before it.
  source->Play();
  source->Stop();
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->clip(Engine::AudioClip::Create("other", 10, 1, 100));
  EXPECT_FALSE(source->isPlaying());
  source->Play();
  source->enabled(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(output->Active(), 0);
  source->clip(nullptr);
  source->Play();
  EXPECT_FALSE(source->isPlaying()) << "nothing to play";
}

TEST_F(Sources, InstantiateClonesTheTemplatesObjectAndSettings) {
  source->gameObject()->tag("Sound");
  source->gameObject()->layer(5);
  source->volume(0.3f);
  source->loop(true);
  auto* parent = Engine::GameObject::Create("Parent");
  // The copy covers the whole game object, with name, tag and layer, and hangs under the given
  // parent. The name gets no suffix.
  Engine::AudioSource* clone = Engine::AudioSource::Instantiate(*source, parent->transform());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, source);
  EXPECT_EQ(clone->gameObject()->name(), "Source");
  EXPECT_EQ(clone->gameObject()->tag(), "Sound");
  EXPECT_EQ(clone->gameObject()->layer(), 5);
  EXPECT_EQ(clone->transform()->parent(), parent->transform());
  // Both sources point to the same clip object; the samples are not duplicated.
  EXPECT_EQ(clone->clip(), clip);
  EXPECT_FLOAT_EQ(clone->volume(), 0.3f);
  EXPECT_TRUE(clone->loop());
  EXPECT_FALSE(clone->isPlaying()) << "a clone waits to be played";
}

}  // namespace
