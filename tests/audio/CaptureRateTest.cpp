// Over a long run the capture delivers exactly the rate: 48 000 samples per second of engine
// time, within one frame, for the test tone and for the file microphone, though every frame
// spends time after the capture (the sending) and frame lengths are not whole samples.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/audio/AudioTestSupport.h"

namespace {

using CaptureRate = AudioTests::CaptureScene;

TEST_F(CaptureRate, SixtySecondsOfFramesDeliverSixtySecondsOfSamples) {
  for (const bool tone : {true, false}) {
    SCOPED_TRACE(tone ? "test tone" : "file microphone");
    Open(8000, 48000);
    manager->isFakeSinusoid = tone;
    long long delivered = 0;
    manager->OnNewAudioData += [&](AudioData& p_data) {
      delivered += p_data.Length();
      p_data.Cursor(p_data.Offset() + p_data.Length());
      rt.clock->Advance(0.0003);  // the send: engine time passes after the samples were counted
    };
    ASSERT_NE(manager->StartRecording(), nullptr);
    const double start = rt.Now();
    for (int frame = 0; frame < 3600; ++frame) {
      // 60 frames per second on average, none a whole number of samples long.
      rt.Frame(1.0 / 60 + (frame % 3 - 1) * 0.0012345);
    }
    const double elapsed = rt.Now() - start;
    ASSERT_GT(elapsed, 59.9);
    EXPECT_NEAR(static_cast<double>(delivered), elapsed * 48000, 800.0)
        << "delivered " << delivered << " samples in " << elapsed << " s";
    Engine::Object::DestroyImmediate(manager->gameObject());
  }
}

}  // namespace
