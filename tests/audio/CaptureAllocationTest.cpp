// The per-frame capture path allocates nothing once its buffers exist: counted by replacing the
// global allocation functions of this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "link/AudioFrame.h"
#include "tests/audio/AudioTestSupport.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// NOLINTBEGIN(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory): the counting
// replacements of the global allocation functions sit on malloc and free themselves.
void* operator new(std::size_t p_size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* memory = std::malloc(p_size == 0 ? 1 : p_size)) return memory;
  throw std::bad_alloc();
}
void* operator new[](std::size_t p_size) { return operator new(p_size); }
void* operator new(std::size_t p_size, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(p_size == 0 ? 1 : p_size);
}
void* operator new[](std::size_t p_size, const std::nothrow_t& p_tag) noexcept { return operator new(p_size, p_tag); }
void operator delete(void* p_memory) noexcept { std::free(p_memory); }
void operator delete[](void* p_memory) noexcept { std::free(p_memory); }
void operator delete(void* p_memory, std::size_t) noexcept { std::free(p_memory); }
void operator delete[](void* p_memory, std::size_t) noexcept { std::free(p_memory); }
// NOLINTEND(cppcoreguidelines-no-malloc,cppcoreguidelines-owning-memory)

namespace {

using CaptureAllocations = AudioTests::CaptureScene;

TEST_F(CaptureAllocations, NoFrameAllocatesAfterTheFirstRefresh) {
  for (int maxFreq : {48000, 16000}) {
    SCOPED_TRACE(maxFreq);
    Open(8000, maxFreq);
    // The sender's part, on a frame buffer made once, as the game client does.
    std::vector<std::uint8_t> frame(Haldor::Network::Client::AudioFrame::audioPaquetSize + 2);
    long sent = 0;
    manager->OnNewAudioData += [&frame, &sent](AudioData& p_data) {
      while (p_data.Length() != 0) {
        const int used = Haldor::Network::Client::AudioFrame::FillPayload(frame, p_data);
        p_data.Cursor(p_data.Offset() + (used - 2) / AudioData::SampleSize);
        sent += used - 2;
      }
    };
    ASSERT_NE(manager->StartRecording(), nullptr);
    rt.Frame(1.0 / 60);  // the first refresh makes the conversion arrays
    const float* ring = Buffer().Array().data();

    const long before = g_allocations.load();
    for (int i = 0; i < 120; ++i) {  // two seconds: the clip and the ring wrap twice
      rt.clock->Advance(1.0 / 60);
      manager->Update();
    }
    EXPECT_EQ(g_allocations.load() - before, 0);
    EXPECT_EQ(Buffer().Array().data(), ring) << "the ring is the one made at the start";
    // Every sample of the 121 frames went out: the device's count carried to the console's rate.
    const long recorded = 121L * maxFreq / 60;
    EXPECT_EQ(sent, recorded * 48000 / maxFreq * AudioData::SampleSize);
    manager->StopRecording();
    Engine::Object::DestroyImmediate(manager->gameObject());
  }
}

}  // namespace
