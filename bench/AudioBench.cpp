// The capture path per frame at 48 kHz: the refresh of the ring from the microphone clip for the
// samples of one frame (800 at 60 fps, and the 2048 of the largest frame), with and without rate
// conversion, beside a copy of just those new floats; the whole capture frame through the
// component and the file microphone; and the 16-bit serialisation of a frame beside a copy of
// the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include "audio/AudioData.h"
#include "audio/MicrophoneSmartphoneManager.h"
#include "audio/SampleKernels.h"
#include "bench/AllocationCounter.h"
#include "bench/Ceilings.h"
#include "link/AudioFrame.h"
#include "platform/devices/FileMicrophone.h"
#include "platform/devices/WavFile.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Microphone.h"
#include "platform/engine/Runtime.h"

namespace {

constexpr int kConsoleRate = 48000;

void Saw(std::span<float> p_samples) {
  for (std::size_t i = 0; i < p_samples.size(); ++i) p_samples[i] = static_cast<float>(i % 480) / 300.0f - 0.8f;
}

// The refresh alone: a one-second clip at the device's rate whose writer moves on by one frame's
// samples (at the console's rate: 800 or 2048) each time; the sender then empties the window.
void BM_CaptureRefresh(benchmark::State& p_state) {
  const int deviceRate = static_cast<int>(p_state.range(0));
  const auto consoleSamples = p_state.range(1);
  const auto deviceSamples = consoleSamples * deviceRate / kConsoleRate;
  const bool resample = deviceRate != kConsoleRate;
  auto clip = Engine::AudioClip::Create("bench", deviceRate, 1, deviceRate);
  Saw(clip->Data());
  MicrophoneSmartphoneManager::microphonerate = deviceRate;
  AudioData data;
  data.Capacity(kConsoleRate);
  data.Clear();
  int position = 0;
  const auto frame = [&] {
    position = static_cast<int>((position + deviceSamples) % deviceRate);
    (void)data.SyncArray(clip.get(), resample, deviceRate, kConsoleRate, position, deviceSamples);
    data.EndCursor(static_cast<int>(static_cast<std::int64_t>(position) * kConsoleRate / deviceRate));
    data.Cursor(data.Offset() + data.Length());
  };
  for (int i = 0; i < 200; ++i) frame();  // past the first, whole refresh and a few laps
  const auto before = Bench::Allocations();
  for (auto _ : p_state) {
    frame();
    benchmark::DoNotOptimize(std::as_const(data).Array().data());
  }
  p_state.counters["allocs/frame"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(p_state.iterations());
  p_state.SetItemsProcessed(p_state.iterations() * consoleSamples);
}
BENCHMARK(BM_CaptureRefresh)
    ->ArgNames({"device_Hz", "samples"})
    ->Args({48000, 800})
    ->Args({48000, 2048})
    ->Args({16000, 800})
    ->Args({44100, 800});

// The ceiling: only those new floats copied, from a moving place of one ring into another.
void BM_CopyNewSamples(benchmark::State& p_state) {
  const auto samples = static_cast<std::size_t>(p_state.range(0));
  std::vector<float> from(kConsoleRate);
  std::vector<float> to(kConsoleRate);
  Saw(from);
  std::size_t at = 0;
  for (auto _ : p_state) {
    const std::size_t first = std::min(samples, from.size() - at);
    std::memcpy(to.data() + at, from.data() + at, first * sizeof(float));
    std::memcpy(to.data(), from.data(), (samples - first) * sizeof(float));
    at = (at + samples) % from.size();
    benchmark::ClobberMemory();
  }
  p_state.SetItemsProcessed(p_state.iterations() * static_cast<std::int64_t>(samples));
}
BENCHMARK(BM_CopyNewSamples)->ArgName("samples")->Arg(800)->Arg(2048);

const bool kCapturePairs =
    Bench::Declare({"BM_CaptureRefresh/device_Hz:48000/samples:800", "BM_CopyNewSamples/samples:800", "", 2}) &&
    Bench::Declare({"BM_CaptureRefresh/device_Hz:48000/samples:2048", "BM_CopyNewSamples/samples:2048", "", 2}) &&
    Bench::Declare({"BM_CaptureRefresh/device_Hz:16000/samples:800", "BM_CopyNewSamples/samples:800", ""}) &&
    Bench::Declare({"BM_CaptureRefresh/device_Hz:44100/samples:800", "BM_CopyNewSamples/samples:800", ""}) &&
    Bench::Declare({"BM_CaptureRefresh/device_Hz:48000/samples:800", "", "allocs/frame", 0, 0}) &&
    Bench::Declare({"BM_CaptureFrame/device_Hz:48000", "BM_CopyNewSamples/samples:800", ""});

std::filesystem::path BenchVoice() {
  auto path = std::filesystem::temp_directory_path() / "companion-bench-voice.wav";
  std::vector<float> samples(48000);
  Saw(samples);
  Devices::WriteMonoPcm16(path, samples, 48000);
  return path;
}

// One whole capture frame: 1/60 s on the clock, the file microphone producing its samples, the
// component refreshing the buffer and telling the listener, which empties the window.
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
      benchmark::DoNotOptimize(std::as_const(MicrophoneSmartphoneManager::audioDataBuffer).Array().data());
    }
    p_state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(Bench::Allocations() - allocationsBefore) / static_cast<double>(p_state.iterations()));
    p_state.SetItemsProcessed(p_state.iterations() * 800);
    manager->StopRecording();
    Engine::Microphone::Install(nullptr);
    MicrophoneSmartphoneManager::audioDataBuffer.Dispose();
    std::filesystem::remove(voice);
  }
  Engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_CaptureFrame)->Arg(48000)->Arg(16000)->ArgName("device_Hz");

AudioData FullWindow(int p_samples) {
  AudioData data;
  data.Capacity(48000);
  data.Offset(47000);  // the 2048-sample window wraps around the ring's end, as it does while recording
  data.Length(p_samples);
  for (int i = 0; i < p_samples; ++i) data.Item(i, static_cast<float>(i % 200) / 100.0f - 1.0f);
  return data;
}

// A frame's samples into the reused frame buffer as 16-bit PCM, the window kept.
void BM_SerializeFrame(benchmark::State& p_state) {
  const auto samples = static_cast<int>(p_state.range(0));
  AudioData data = FullWindow(samples);
  std::vector<std::uint8_t> frame(Haldor::Network::Client::AudioFrame::audioPaquetSize + 2);
  const std::uint64_t allocationsBefore = Bench::Allocations();
  for (auto _ : p_state) {
    benchmark::DoNotOptimize(Haldor::Network::Client::AudioFrame::FillPayload(frame, data));
    benchmark::ClobberMemory();
  }
  p_state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(Bench::Allocations() - allocationsBefore) /
                                                        static_cast<double>(p_state.iterations()));
  p_state.SetBytesProcessed(p_state.iterations() * samples * AudioData::SampleSize);
}
BENCHMARK(BM_SerializeFrame)->ArgName("samples")->Arg(800)->Arg(2048);

// The same bytes copied as they are: by the library's memcpy, and 64 at a time in vector moves
// (the library's memcpy takes its string-move path from 4 KiB on, which on some processors costs
// many times as much). The table takes the faster as the ceiling.
void CopyBytes(benchmark::State& p_state, bool p_byVectors) {
  constexpr std::size_t kStep = 64;
  const auto bytes = static_cast<std::size_t>(p_state.range(0)) * AudioData::SampleSize;
  std::vector<std::uint8_t> from(bytes, 0x5A);
  std::vector<std::uint8_t> to(bytes + 2);
  for (auto _ : p_state) {
    std::size_t at = 0;
    if (p_byVectors) {
      for (; at + kStep <= bytes; at += kStep) std::memcpy(to.data() + 2 + at, from.data() + at, kStep);
    }
    std::memcpy(to.data() + 2 + at, from.data() + at, bytes - at);
    benchmark::ClobberMemory();
  }
  p_state.SetBytesProcessed(p_state.iterations() * static_cast<std::int64_t>(bytes));
}
void BM_CopyFrameBytes(benchmark::State& p_state) { CopyBytes(p_state, false); }
void BM_CopyFrameBytesByVectors(benchmark::State& p_state) { CopyBytes(p_state, true); }
BENCHMARK(BM_CopyFrameBytes)->ArgName("samples")->Arg(800)->Arg(2048);
BENCHMARK(BM_CopyFrameBytesByVectors)->ArgName("samples")->Arg(800)->Arg(2048);

// The conversion kernel alone, and the same work written by hand for AVX2 in the plainest way
// (eight samples a step: multiply, floor, truncating conversion, the low halves picked by a byte
// shuffle): the kernel's ceiling. The portable loop is what processors without AVX2 run.
std::vector<float> KernelSamples(std::size_t p_count) {
  std::vector<float> samples(p_count);
  for (std::size_t i = 0; i < p_count; ++i) samples[i] = static_cast<float>(i % 200) / 100.0f - 1.0f;
  return samples;
}

void BM_Pcm16Kernel(benchmark::State& p_state) {
  const auto samples = KernelSamples(static_cast<std::size_t>(p_state.range(0)));
  std::vector<std::uint8_t> out(2 * samples.size());
  for (auto _ : p_state) {
    SampleKernels::Pcm16LittleEndian(samples.data(), out.data(), samples.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Pcm16Kernel)->ArgName("samples")->Arg(800)->Arg(2048);

void BM_Pcm16PortableKernel(benchmark::State& p_state) {
  const auto samples = KernelSamples(static_cast<std::size_t>(p_state.range(0)));
  std::vector<std::uint8_t> out(2 * samples.size());
  for (auto _ : p_state) {
    SampleKernels::Pcm16LittleEndianPortable(samples.data(), out.data(), samples.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Pcm16PortableKernel)->ArgName("samples")->Arg(800)->Arg(2048);

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx2"))) void HandWrittenPcm16(const float* p_in, std::uint8_t* p_out, std::size_t p_count) {
  const __m256 scale = _mm256_set1_ps(32767.0f);
  const __m256i pick = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                        0, 1, 4, 5, 8, 9, 12, 13, -1, -1, -1, -1, -1, -1, -1, -1);
  for (std::size_t i = 0; i + 8 <= p_count; i += 8) {
    const __m256i whole = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_mul_ps(_mm256_loadu_ps(p_in + i), scale)));
    const __m256i halves = _mm256_permute4x64_epi64(_mm256_shuffle_epi8(whole, pick), 0x08);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p_out + 2 * i), _mm256_castsi256_si128(halves));
  }
}

void BM_Pcm16Avx2Ceiling(benchmark::State& p_state) {
  if (!__builtin_cpu_supports("avx2")) {
    p_state.SkipWithError("no AVX2 on this processor");
    return;
  }
  const auto samples = KernelSamples(static_cast<std::size_t>(p_state.range(0)));
  std::vector<std::uint8_t> out(2 * samples.size());
  for (auto _ : p_state) {
    HandWrittenPcm16(samples.data(), out.data(), samples.size());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Pcm16Avx2Ceiling)->ArgName("samples")->Arg(800)->Arg(2048);

const bool kKernelPairs = Bench::Declare({"BM_Pcm16Kernel/samples:800", "BM_Pcm16Avx2Ceiling/samples:800", "", 1.3}) &&
                          Bench::Declare({"BM_Pcm16Kernel/samples:2048", "BM_Pcm16Avx2Ceiling/samples:2048", "", 1.3});
#endif

const bool kSerialisePairs =
    Bench::Declare({"BM_SerializeFrame/samples:800",
                    "BM_CopyFrameBytes/samples:800|BM_CopyFrameBytesByVectors/samples:800", "", 4}) &&
    Bench::Declare({"BM_SerializeFrame/samples:2048",
                    "BM_CopyFrameBytes/samples:2048|BM_CopyFrameBytesByVectors/samples:2048", "", 4});

}  // namespace
