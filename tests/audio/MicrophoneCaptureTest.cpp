// Capture from the WAV-file microphone under the manual clock: the rate choice, the window's end
// with and without conversion, frames without news, focus changes, refusal and the test tone.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/MicrophoneSmartphoneManager.h"
#include "platform/devices/NoMicrophone.h"
#include "platform/engine/Log.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

using AudioTests::CaptureScene;
using Haldor::Error::ErrorType;

using MicrophoneCapture = CaptureScene;

TEST_F(MicrophoneCapture, ADeviceThatRunsAtTheConsoleRateFeedsTheRingDirectly) {
  Open(8000, 48000);
  ASSERT_NE(manager->StartRecording(), nullptr);
  EXPECT_EQ(MicrophoneSmartphoneManager::microphonerate, 48000);
  EXPECT_FALSE(manager->MustResample());
  EXPECT_EQ(Buffer().Capacity(), 48000);
  EXPECT_EQ(Buffer().Length(), 0);

  rt.Frame(0.1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(lastEnd, 4800) << "the window ends at the microphone's position";
  EXPECT_EQ(lastLength, 4800);
  EXPECT_EQ(lent, &Buffer()) << "listeners get the shared buffer itself";
  for (int i : {0, 1, 479, 480, 2401, 4799}) {
    EXPECT_FLOAT_EQ(Buffer().Item(i), voice.samples[static_cast<std::size_t>(i)]) << i;
  }
  EXPECT_FLOAT_EQ(manager->Gain(), 1.0f);
}

TEST_F(MicrophoneCapture, ASlowDeviceIsConvertedAndItsPositionCarriedToTheConsoleRate) {
  struct Case {
    int maxFreq;
    double seconds;
    int position;
  };
  for (const Case c : {Case{16000, 0.5, 8000}, Case{44100, 0.5, 22050}}) {
    SCOPED_TRACE(c.maxFreq);
    Open(8000, c.maxFreq);
    events = 0;
    ASSERT_NE(manager->StartRecording(), nullptr);
    EXPECT_EQ(MicrophoneSmartphoneManager::microphonerate, c.maxFreq);
    EXPECT_TRUE(manager->MustResample());
    EXPECT_EQ(manager->InFreq(), c.maxFreq);
    EXPECT_EQ(manager->OutFreq(), 48000);
    EXPECT_EQ(Buffer().Capacity(), 48000);

    rt.Frame(c.seconds);
    ASSERT_EQ(Engine::Microphone::GetPosition(manager->deviceName), c.position);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(lastEnd, 24000) << "not the microphone's own position";
    // Console sample i is recording sample ⌊i × in ÷ 48000⌋, itself the file's sample at that moment.
    for (long long i : {0LL, 1LL, 2LL, 3LL, 1000LL, 12345LL, 23999LL}) {
      const long long recorded = i * c.maxFreq / 48000;
      const long long inFile = recorded * 48000 / c.maxFreq;
      EXPECT_FLOAT_EQ(Buffer().Item(static_cast<int>(i)), voice.samples[static_cast<std::size_t>(inFile)]) << i;
    }
    Engine::Object::DestroyImmediate(manager->gameObject());
  }
}

TEST_F(MicrophoneCapture, AFrameWithoutNewSamplesRaisesNothing) {
  Open(8000, 48000);
  manager->StartRecording();
  rt.Frame(0.02);
  ASSERT_EQ(events, 1);
  const float delivered = manager->lastRecordTime;
  rt.Frame(0.0);
  rt.Frame(0.00001);  // less than one sample at 48 kHz
  EXPECT_EQ(events, 1);
  EXPECT_EQ(manager->lastRecordTime, delivered);
  EXPECT_NEAR(manager->UpdateLatency(), 0.00001f, 1e-6f);
  rt.Frame(0.02);
  EXPECT_EQ(events, 2);
  EXPECT_EQ(lastLength, 1920);
}

TEST_F(MicrophoneCapture, ConsumedSamplesLeaveAndTheWindowWrapsWithTheClip) {
  Open(8000, 48000);
  manager->StartRecording();
  // The sender's part: everything pending goes, each frame.
  manager->OnNewAudioData += [](AudioData& p_data) { p_data.Cursor(p_data.Offset() + p_data.Length()); };
  rt.Frames(9, 0.1);
  EXPECT_EQ(Buffer().Offset(), 43200);
  EXPECT_EQ(Buffer().Length(), 0);
  rt.Frame(0.2);  // the microphone passes the clip's end: position 4800
  EXPECT_EQ(lastEnd, 4800);
  EXPECT_EQ(lastLength, 9600);
  // The ring mirrors the clip: its start holds the second pass, its end the first.
  EXPECT_FLOAT_EQ(Buffer().Array()[0], voice.samples[0]);
  EXPECT_FLOAT_EQ(Buffer().Array()[4799], voice.samples[4799]);
  EXPECT_FLOAT_EQ(Buffer().Array()[47999], voice.samples[47999]);
}

TEST_F(MicrophoneCapture, LosingTheFocusStopsTheDeviceAndRegainingItStartsAfresh) {
  Open(8000, 48000);
  manager->StartRecording();
  rt.Frame(0.25);
  ASSERT_EQ(Buffer().Length(), 12000);
  ASSERT_TRUE(manager->IsRecording());

  Engine::Application::ReportFocus(false);
  rt.Frame(0.1);
  EXPECT_TRUE(manager->mustRecording) << "recording is still wanted";
  EXPECT_FALSE(Engine::Microphone::IsRecording(manager->deviceName));
  EXPECT_FALSE(manager->IsRecording());
  const int eventsWhileAway = events;
  rt.Frame(0.1);
  EXPECT_EQ(events, eventsWhileAway);

  Engine::Application::ReportFocus(true);
  rt.Frame(0.1);
  EXPECT_TRUE(manager->IsRecording());
  EXPECT_EQ(Buffer().Length(), 0) << "the restart empties the buffer";
  EXPECT_EQ(Buffer().Peak(), 0.0f);
  rt.Frame(0.05);
  EXPECT_EQ(lastEnd, 2400) << "a new clip, recorded from its start";
}

TEST_F(MicrophoneCapture, StoppingEndsTheDeviceAndTheEvents) {
  Open(8000, 48000);
  manager->StartRecording();
  rt.Frame(0.1);
  manager->StopRecording();
  EXPECT_FALSE(manager->mustRecording);
  EXPECT_FALSE(Engine::Microphone::IsRecording(manager->deviceName));
  EXPECT_EQ(manager->UpdateLatency(), 0.0f);
  const int before = events;
  rt.Frames(3, 0.1);
  EXPECT_EQ(events, before);
}

TEST_F(MicrophoneCapture, AMicrophoneThatCannotRecordRaisesTheAuthorizationError) {
  for (bool listed : {true, false}) {
    SCOPED_TRACE(listed ? "a device that refuses" : "no device at all");
    AudioTests::RecordingSink sink;
    Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(listed));
    CreateManager();
    EXPECT_EQ(manager->StartRecording(), nullptr);
    EXPECT_EQ(sink.raised, (std::vector<ErrorType>{ErrorType::NoMicrophoneAuthorization}));
    EXPECT_TRUE(manager->mustRecording) << "a later focus gain tries again";
    EXPECT_FALSE(manager->IsRecording());
    rt.Frames(3, 0.1);
    EXPECT_EQ(Buffer().Length(), 0);
    // Regaining the focus tries again, and fails again.
    Engine::Application::ReportFocus(false);
    rt.Frame();
    Engine::Application::ReportFocus(true);
    rt.Frame();
    EXPECT_EQ(sink.raised.size(), 2u);
    Engine::Object::DestroyImmediate(manager->gameObject());
  }
}

TEST_F(MicrophoneCapture, WithoutAnErrorManagerTheErrorIsLogged) {
  Engine::LogCapture log;
  Engine::Microphone::Install(std::make_unique<Devices::NoMicrophone>(true));
  CreateManager();
  EXPECT_EQ(manager->StartRecording(), nullptr);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "NoMicrophoneAuthorization"), 1);
}

TEST_F(MicrophoneCapture, TheTestToneHasItsPeriodAndGrowsWithTheTimeBetweenFrames) {
  Open(8000, 48000);
  manager->isFakeSinusoid = true;
  manager->Frequency = 1000;
  manager->Threshold = 1.0f;
  manager->StartRecording();
  rt.Frame(0.02);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(Buffer().Length(), 960);
  rt.Frame(0.02);
  EXPECT_EQ(Buffer().Length(), 1920);
  const auto ring = Buffer().Array();
  // 48 samples per period at 48 kHz and 1000 Hz: the quarter period is the crest.
  EXPECT_NEAR(ring[12], 1.0f, 1e-3f);
  EXPECT_NEAR(ring[36], -1.0f, 1e-3f);
  for (std::size_t i : {0u, 5u, 30u, 1000u, 40000u}) EXPECT_NEAR(ring[i + 48], ring[i], 2e-3f) << i;
  EXPECT_NEAR(ring[24], 0.0f, 1e-3f);

  // A quiet tone is lifted by the gain; the window stops growing at the capacity.
  Engine::LogCapture log;
  manager->Threshold = 0.5f;
  rt.Frame(2.0);
  EXPECT_EQ(Buffer().Length(), 48000);
  EXPECT_EQ(log.Count(Engine::LogLevel::Warning, "AudioData error Length"), 1);
  EXPECT_FLOAT_EQ(Buffer().Gain(), 1.0f) << "the peak of the first tone stays";
  Buffer().Clear();
  rt.Frame(0.01);
  EXPECT_FLOAT_EQ(Buffer().Gain(), 2.0f);
  EXPECT_NEAR(Buffer().Array()[12], 1.0f, 1e-3f);
}

TEST_F(MicrophoneCapture, TheConsoleRateComesFromTheInstalledProvider) {
  Open(8000, 48000);
  MicrophoneSmartphoneManager::SetSystemRateProvider([] { return 24000; });
  manager->StartRecording();
  EXPECT_EQ(MicrophoneSmartphoneManager::microphonerate, 24000);
  EXPECT_EQ(Buffer().Capacity(), 24000);
  MicrophoneSmartphoneManager::SetSystemRateProvider([] { return 4000; });  // below the device
  manager->StartRecording();
  EXPECT_EQ(MicrophoneSmartphoneManager::microphonerate, 8000);
  EXPECT_TRUE(manager->MustResample());
  EXPECT_EQ(Buffer().Capacity(), 24000) << "storage never shrinks";
  rt.Frame(0.5);
  EXPECT_EQ(lastEnd, 2000) << "8 kHz position 4000 is console sample 2000";
  Engine::LogCapture log;
  MicrophoneSmartphoneManager::SetSystemRateProvider([] { return -1; });
  EXPECT_EQ(MicrophoneSmartphoneManager::SystemRate(), 48000);
  EXPECT_EQ(log.Count(Engine::LogLevel::Error, "the console rate -1 Hz"), 1);
  MicrophoneSmartphoneManager::SetSystemRateProvider({});
}

// Pins: samples the capture's ring wrapped over before anyone sent them vanished without a
// trace. The window keeps one second; what it loses past that is counted.
TEST_F(MicrophoneCapture, AWindowLeftUnsentPastOneSecondCountsWhatTheRingWrappedOver) {
  Open(8000, 48000);
  ASSERT_NE(manager->StartRecording(), nullptr);
  rt.Frame(0.5);
  rt.Frame(0.25);
  EXPECT_EQ(lastLength, 36000);
  EXPECT_EQ(manager->OverwrittenSamples(), 0);
  rt.Frame(0.5);  // 60000 pending in a ring of 48000: the window wraps to its newest 12000
  EXPECT_EQ(lastLength, 12000);
  EXPECT_EQ(manager->OverwrittenSamples(), 48000);
  Buffer().Cursor(Buffer().Offset() + Buffer().Length());  // a listener takes everything
  ASSERT_EQ(Buffer().Length(), 0);
  rt.Frame(0.5);
  EXPECT_EQ(lastLength, 24000);
  EXPECT_EQ(manager->OverwrittenSamples(), 48000);
}

// Pins: a stall longer than the ring was counted modulo the ring: each whole second of it was
// lost without a count, and a stall of whole seconds, which brings the microphone's position
// back where it was, counted nothing and refreshed nothing.
TEST_F(MicrophoneCapture, AStallLongerThanTheRingCountsEveryLapItWrappedOver) {
  struct Case {
    double stall;
    bool taken;  // a listener takes the whole window each batch, else nobody does
  };
  for (const Case c : {Case{0.5, true}, Case{1.0, true}, Case{1.5, true}, Case{2.0, true}, Case{8.25, true},
                       Case{0.9, false}, Case{2.0, false}, Case{3.5, false}}) {
    SCOPED_TRACE(testing::Message() << c.stall << " s, " << (c.taken ? "taken" : "left"));
    Open(8000, 48000);
    std::int64_t taken = 0;
    manager->OnNewAudioData += [&](AudioData& p_data) {
      if (!c.taken) return;
      taken += p_data.Length();
      p_data.Cursor(p_data.Offset() + p_data.Length());
    };
    ASSERT_NE(manager->StartRecording(), nullptr);
    for (double gap : {0.1, c.stall, 0.1, c.stall, 0.1}) {
      rt.Frame(gap);
      const std::int64_t recorded = Engine::Microphone::RecordedSamples(manager->deviceName);
      EXPECT_EQ(taken + Buffer().Length() + manager->OverwrittenSamples(), recorded) << "after " << gap << " s";
    }
    Engine::Object::DestroyImmediate(manager->gameObject());
  }
}

// The test tone's window is clamped to the ring instead: what it cannot hold is counted too.
TEST_F(MicrophoneCapture, TheTestToneCountsWhatItsFullWindowCannotHold) {
  Open(8000, 48000);
  manager->isFakeSinusoid = true;
  manager->StartRecording();
  rt.Frame(0.75);
  EXPECT_EQ(manager->OverwrittenSamples(), 0);
  rt.Frame(0.5);  // 60000 samples for a ring of 48000
  EXPECT_EQ(Buffer().Length(), 48000);
  EXPECT_EQ(manager->OverwrittenSamples(), 12000);
}

}  // namespace
