// Cost of the capture path per frame at 48 kHz: the refresh of the one-second ring from the
// microphone clip with the window's move, with and without rate conversion; and of turning a
// 2048-sample window into an audio frame, beside a plain copy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "audio/AudioData.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "bench/AllocationCounter.h"
#include "link/AudioFrame.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Runtime.h"

namespace {

std::filesystem::path BenchVoice() {
  const auto path = std::filesystem::temp_directory_path() / "companion-bench-voice.wav";
  std::vector<float> samples(48000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 480) / 240.0f - 1.0f;
  Devices::WriteMonoPcm16(path, samples, 48000);
  return path;
}

// One capture frame: 1/60 s of new samples, the ring refreshed from the clip, the window's end
// moved, the listeners told; the window is then consumed as the sender would.
void BM_CaptureFrame(benchmark::State& p_state) {
  const int deviceRate = static_cast<int>(p_state.range(0));
  Engine::Log::SetConsoleEnabled(false);
  {
    Engine::RuntimeOptions options;
    auto clock = std::make_unique<Engine::ManualClock>();
    Engine::ManualClock* manual = clock.get();
    options.clock = std::move(clock);
    options.reachability = [] { return Engine::NetworkReachability::NotReachable; };
    Engine::Runtime runtime(std::move(options));
    const auto voice = BenchVoice();
    Engine::Microphone::Install(std::make_unique<Devices::FileMicrophone>(voice, 8000, deviceRate));
    auto* manager = Engine::GameObject::Create("Microphone")->AddComponent<MicrophoneSmartphoneManager>();
    manager->OnNewAudioData += [](AudioData& p_data) { p_data.Cursor(p_data.Offset() + p_data.Length()); };
    runtime.Step(0.0);
    manager->StartRecording();
    manual->Advance(1.0 / 60);
    manager->Update();  // the first refresh makes the conversion arrays

    const std::uint64_t allocationsBefore = Bench::Allocations();
    for (auto _ : p_state) {
      manual->Advance(1.0 / 60);
      manager->Update();
      benchmark::DoNotOptimize(MicrophoneSmartphoneManager::audioDataBuffer.Array().data());
    }
    p_state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(Bench::Allocations() - allocationsBefore) / static_cast<double>(p_state.iterations()));
    p_state.SetBytesProcessed(p_state.iterations() * 48000 * static_cast<std::int64_t>(sizeof(float)));
    manager->StopRecording();
    Engine::Microphone::Install(nullptr);
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
    std::filesystem::remove(voice);
  }
  Engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_CaptureFrame)->Arg(48000)->Arg(16000)->ArgName("device_Hz");

// The plain copy of a one-second ring, the floor under the refresh above.
void BM_CopyOneSecondRing(benchmark::State& p_state) {
  std::vector<float> from(48000, 0.25f);
  std::vector<float> to(48000);
  for (auto _ : p_state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(float));
    benchmark::ClobberMemory();
  }
  p_state.SetBytesProcessed(p_state.iterations() * 48000 * static_cast<std::int64_t>(sizeof(float)));
}
BENCHMARK(BM_CopyOneSecondRing);

AudioData FullWindow(int p_samples) {
  AudioData data;
  data.Capacity(48000);
  data.Offset(47000);  // the window wraps around the ring's end, as it does while recording
  data.Length(p_samples);
  for (int i = 0; i < p_samples; ++i) data.Item(i, static_cast<float>(i % 200) / 100.0f - 1.0f);
  return data;
}

// 2048 samples into the reused frame buffer as 16-bit PCM, the window kept.
void BM_SerializeFrame(benchmark::State& p_state) {
  AudioData data = FullWindow(2048);
  std::vector<std::uint8_t> frame(Haldor::Network::Client::AudioFrame::audioPaquetSize + 2);
  const std::uint64_t allocationsBefore = Bench::Allocations();
  for (auto _ : p_state) {
    benchmark::DoNotOptimize(Haldor::Network::Client::AudioFrame::FillPayload(frame, data));
    benchmark::ClobberMemory();
  }
  p_state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(Bench::Allocations() - allocationsBefore) /
                                                        static_cast<double>(p_state.iterations()));
  p_state.SetBytesProcessed(p_state.iterations() * 4096);
}
BENCHMARK(BM_SerializeFrame);

// The same 4096 bytes copied as they are.
void BM_CopyFrameBytes(benchmark::State& p_state) {
  std::vector<std::uint8_t> from(4096, 0x5A);
  std::vector<std::uint8_t> to(4098);
  for (auto _ : p_state) {
    std::memcpy(to.data() + 2, from.data(), from.size());
    benchmark::ClobberMemory();
  }
  p_state.SetBytesProcessed(p_state.iterations() * 4096);
}
BENCHMARK(BM_CopyFrameBytes);

}  // namespace
