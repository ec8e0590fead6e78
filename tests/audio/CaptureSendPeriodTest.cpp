// The low-latency capture: with "audio.send_period_ms" the capture hands on what was recorded at
// every wake-up between frames too, so a batch holds one period of samples instead of a frame's,
// and the rate delivered stays exact.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Settings.h"
#include "tests/audio/AudioTestSupport.h"

namespace {

struct CaptureSendPeriod : AudioTests::CaptureScene {
  void TearDown() override {
    AudioTests::CaptureScene::TearDown();
    Engine::Settings::Clear();
  }
};

TEST_F(CaptureSendPeriod, FiveMillisecondsGiveBatchesOfAtMostTwoHundredFortySamples) {
  for (const bool tone : {true, false}) {
    SCOPED_TRACE(tone ? "test tone" : "file microphone");
    ASSERT_TRUE(Engine::Settings::LoadText("[audio]\nsend_period_ms = 5\n", "test"));
    Open(8000, 48000);
    EXPECT_DOUBLE_EQ(rt.runtime->TickPeriod(), 0.005);
    manager->isFakeSinusoid = tone;
    long long delivered = 0;
    int batches = 0;
    int largest = 0;
    manager->OnNewAudioData += [&](AudioData& p_data) {
      if (p_data.Length() == 0) return;
      delivered += p_data.Length();
      ++batches;
      largest = std::max(largest, p_data.Length());
      p_data.Cursor(p_data.Offset() + p_data.Length());
    };
    ASSERT_NE(manager->StartRecording(), nullptr);
    rt.Frame();  // the first batch after the start holds whatever the device had
    delivered = 0;
    batches = 0;
    largest = 0;
    const double start = rt.Now();
    const long long end = rt.runtime->frameCount() + 600;
    rt.runtime->Run([&] { return rt.runtime->frameCount() < end; });
    const double elapsed = rt.Now() - start;
    EXPECT_NEAR(static_cast<double>(delivered), elapsed * 48000, 240.0);
    EXPECT_LE(largest, 241);
    EXPECT_GE(batches, 4 * 600 - 1);  // three wake-ups and the frame itself
    Engine::Object::DestroyImmediate(manager->gameObject());
    Engine::Settings::Clear();
    rt.runtime->TickPeriod(0);
  }
}

TEST_F(CaptureSendPeriod, WithoutTheSettingTheCaptureWaitsForTheFrame) {
  Open(8000, 48000);
  EXPECT_EQ(rt.runtime->TickPeriod(), 0.0);
  int largest = 0;
  manager->OnNewAudioData += [&](AudioData& p_data) {
    largest = std::max(largest, p_data.Length());
    p_data.Cursor(p_data.Offset() + p_data.Length());
  };
  ASSERT_NE(manager->StartRecording(), nullptr);
  rt.Frame();
  largest = 0;
  rt.runtime->TickPeriod(0.005);  // wake-ups alone do not make this capture refresh
  const long long end = rt.runtime->frameCount() + 60;
  rt.runtime->Run([&] { return rt.runtime->frameCount() < end; });
  EXPECT_GE(largest, 790);
}

}  // namespace
