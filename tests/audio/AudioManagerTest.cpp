// Interface sounds by name on cloned source objects: unique restarts, parallel copies, looping
// until a condition, and the shipped sound files themselves.
#include <gtest/gtest.h>

#include "audio/AudioManager.h"
#include "platform/devices/SilentAudioOutput.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "tests/support/TestRuntime.h"

namespace {

// Each test plays clips through a manager built afresh by the fixture, with a silent output
// standing in for a real device. Time moves only through the frame calls, so a test places itself
// just before or after a clip's end by the seconds it passes. Results are read from the manager's
// child count, the output's counters, and handles that turn false once their source is destroyed.
// Raw source pointers are followed only while the object still exists; a handle is taken before
// the frames that may destroy it.
constexpr const char* kOk = "QX18_APP_Connect_Ok";
constexpr const char* kFail = "QX18_APP_Connect_Fail";
constexpr const char* kSearching = "QX18_APP_Searching_Loop";

class SoundEffects : public ::testing::Test {
 protected:
  SoundEffects() {
    auto silent = std::make_unique<Devices::SilentAudioOutput>();
    // Kept before the move below hands over ownership; the fixture only borrows the output, to
    // read its counters.
    output = silent.get();
    Engine::AudioOutput::Install(std::move(silent));
    auto* model = Engine::GameObject::Create("Source template")->AddComponent<Engine::AudioSource>();
    // The unique-sound test looks for this value on the clone.
    model->volume(0.8f);
    manager = Engine::GameObject::Create("Sounds")->AddComponent<AudioManager>();
    manager->SourceFiles = Devices::LoadAudioClips(Devices::SoundsFolder());
    manager->AudioSourceTemplate = model;
    rt.Frame();
  }
  // This body runs before the members are destroyed, so the output is removed while the runtime
  // still exists.
  ~SoundEffects() override { Engine::AudioOutput::Install(nullptr); }

  // Clones hang under the manager and the template sits on its own object, so this counts played
  // sources only.
  int Children() const { return manager->transform()->childCount(); }
  // The name must be a loaded one: the clip is used without a null check.
  float LengthOf(const char* p_name) const { return manager->GetAudioClipByName(p_name)->length(); }

  Testing::TestRuntime rt;
  Devices::SilentAudioOutput* output = nullptr;
  AudioManager* manager = nullptr;
};

TEST_F(SoundEffects, TheShippedSoundsAreShortMonoClipsNamedForTheirUse) {
  // Counts everything loaded from the sounds folder, so adding a sound means changing this number.
  ASSERT_EQ(manager->SourceFiles.size(), 3u);
  for (const char* name : {kOk, kFail, kSearching}) {
    auto clip = manager->GetAudioClipByName(name);
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->channels(), 1) << name;
    EXPECT_GT(clip->length(), 0.2f) << name;
    EXPECT_LT(clip->length(), 2.0f) << name;
  }
  EXPECT_EQ(manager->GetAudioClipByName("qx18_app_connect_ok"), nullptr) << "names match exactly";
  EXPECT_EQ(AudioManager::Instance(), manager);
}

TEST_F(SoundEffects, AUniqueSoundPlayedAgainRestartsOnTheSameSource) {
  Engine::AudioSource* first = manager->PlayOneShot(kOk, true);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), kOk);
  EXPECT_EQ(first->transform()->parent(), manager->transform());
  EXPECT_FLOAT_EQ(first->volume(), 0.8f) << "settings come from the template";
  EXPECT_FALSE(first->loop());
  EXPECT_TRUE(first->isPlaying());

  rt.Frame(0.3);
  EXPECT_NEAR(first->time(), 0.3f, 1e-4f);
  Engine::AudioSource* again = manager->PlayOneShot(kOk, true);
  EXPECT_EQ(again, first);
  EXPECT_EQ(Children(), 1);
  EXPECT_EQ(first->time(), 0.0f) << "started again from the beginning";
  // Counts starts, not sources: the restart adds one though there is still a single child.
  EXPECT_EQ(output->Started(), 2);

  // The first play's end passes: the restarted sound goes on.
  Engine::Ref<Engine::AudioSource> source = first;
  // The restart came at 0.3 s, so for a clip of length L this is L + 0.2 after the first play but
  // only L - 0.1 into the second.
  rt.Frame(LengthOf(kOk) - 0.1);
  EXPECT_TRUE(source);
  rt.Frame(0.11);  // its own end: stopped, so its watch destroys it
  rt.Frame();
  EXPECT_FALSE(source);
  EXPECT_EQ(Children(), 0);
  EXPECT_EQ(output->Active(), 0);
}

TEST_F(SoundEffects, ASoundThatIsNotUniqueGetsASourcePerPlayEachEndingOnItsOwn) {
  Engine::Ref<Engine::AudioSource> first = manager->PlayOneShot(kFail, false);
  rt.Frame(0.3);
  Engine::Ref<Engine::AudioSource> second = manager->PlayOneShot(kFail, false);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(first.Get(), second.Get());
  EXPECT_EQ(Children(), 2);
  EXPECT_EQ(first->gameObject()->name(), second->gameObject()->name());

  // The first copy reaches L + 0.01 and ends, while the second, begun 0.3 s later, is at L - 0.29.
  rt.Frame(LengthOf(kFail) - 0.3 + 0.01);
  rt.Frame();
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
  EXPECT_TRUE(second->isPlaying());
  rt.Frame(0.3);
  rt.Frame();
  EXPECT_FALSE(second);
  EXPECT_EQ(Children(), 0);
}

TEST_F(SoundEffects, ALoopingSoundWhoseEndConditionAlreadyHoldsIsDestroyedAtOnce) {
  Engine::AudioSource* source = manager->PlayUntil(
      kSearching, [](Engine::AudioSource*) { return true; }, true);
  ASSERT_NE(source, nullptr);
  EXPECT_TRUE(source->gameObject()->IsDestroyPending()) << "requested within the call";
  Engine::Ref<Engine::AudioSource> handle = source;
  rt.Frame();
  EXPECT_FALSE(handle);
  // A unique sound asked for after that request gets a fresh source, not the doomed one.
  Engine::AudioSource* doomed = manager->PlayUntil(
      kSearching, [](Engine::AudioSource*) { return true; }, true);
  // No frame has run since the request, so the doomed source still exists under the same name and
  // the lookup has to pass over it.
  Engine::AudioSource* fresh = manager->PlayOneShot(kSearching, true);
  EXPECT_NE(fresh, doomed);
  EXPECT_FALSE(fresh->gameObject()->IsDestroyPending());
}

TEST_F(SoundEffects, ALoopingSoundPlaysPastItsLengthUntilItsConditionHolds) {
  bool found = false;
  Engine::Ref<Engine::AudioSource> source = manager->PlayUntil(
      kSearching, [&found](Engine::AudioSource*) { return found; }, true);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->loop());
  // Ten steps of a third make more than three full lengths, where a sound without looping would
  // have ended.
  rt.Frames(10, LengthOf(kSearching) / 3);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->isPlaying());
  // A second watch on the same unique source does not restart it.
  bool never = false;
  manager->PlayUntil(
      kSearching, [&never](Engine::AudioSource*) { return never; }, true);
  EXPECT_EQ(output->Started(), 1);
  EXPECT_EQ(Children(), 1);
  // The watch captured this flag by reference and reads the new value at its next look.
  found = true;
  rt.Frame();
  rt.Frame();
  EXPECT_FALSE(source) << "the first watch to fire destroys it; the other ends seeing it gone";
  rt.Frames(3);
  EXPECT_EQ(Children(), 0);
}

TEST_F(SoundEffects, UnknownNamesAndMissingTemplatesPlayNothing) {
  Engine::LogCapture log;
  EXPECT_EQ(manager->PlayOneShot("QX18_APP_Unknown", true), nullptr);
  EXPECT_EQ(manager->PlayUntil(
                "QX18_APP_Unknown", [](Engine::AudioSource*) { return false; }, false),
            nullptr);
  EXPECT_EQ(Children(), 0);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0) << "an unknown name is not an error";
  EXPECT_EQ(manager->CreateAudioSource(nullptr), nullptr);
  EXPECT_EQ(manager->GetAudioSource(nullptr), nullptr);

  // The clip name used next is a known one, so only the absent template can make the play fail.
  manager->AudioSourceTemplate = nullptr;
  EXPECT_EQ(manager->PlayOneShot(kOk, true), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "no AudioSourceTemplate"), 1);
}

TEST_F(SoundEffects, PlayCallbackRunsItsActionWhenThePredicateHolds) {
  Engine::AudioSource* source = manager->CreateAudioSource(manager->GetAudioClipByName(kOk));
  int calls = 0;
  int frames = 0;
  // The predicate counts its own looks: one in the call, the second and third in the next two
  // frames. The remaining three frames show that the watch has ended, since neither count moves
  // again.
  manager->PlayCallback(
      source, [&frames](Engine::AudioSource*) { return ++frames == 3; }, [&calls](Engine::AudioSource*) { ++calls; });
  EXPECT_EQ(frames, 1) << "the first look happens within the call";
  rt.Frames(5);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(frames, 3);
  // A source that is gone first: the action never runs.
  int late = 0;
  manager->PlayCallback(
      source, [](Engine::AudioSource*) { return false; }, [&late](Engine::AudioSource*) { ++late; });
  // The predicate stays false, so only the loss of the source can end this watch.
  Engine::Object::Destroy(source->gameObject());
  rt.Frames(3);
  EXPECT_EQ(late, 0);
}

}  // namespace
