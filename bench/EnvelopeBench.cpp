// Sealing and opening one audio frame (800 samples, what 60 fps at 48 kHz sends, and the
// 2048-sample largest: 1603 and 4099 bytes), next to raw OpenSSL AES-256-CBC + HMAC-SHA256 of
// the same bytes with the keys set once, and the heap allocations per sealed frame.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Ceilings.h"
#include "bench/RawCrypto.h"
#include "platform/crypto/Random.h"
#include "transport/AES256AuthEncryptor.h"

namespace {

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::ByteArray;

// The plain frame: type byte, two count bytes, the samples.
std::size_t FrameBytes(const benchmark::State& p_state) { return 3 + 2 * static_cast<std::size_t>(p_state.range(0)); }

// NOLINTNEXTLINE(modernize-return-braced-init-list): braces would make a 2-byte array
ByteArray Key(std::uint8_t p_seed) { return ByteArray(32, p_seed); }

// Measures EncryptTo into a buffer that is sized once and reused, so the loop holds no allocation
// of the benchmark's own.
void BM_SealFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);  // warm-up: per-thread contexts
  // Read after the warm-up call, so whatever only the first call allocates stays out of
  // allocs/frame. The total covers the whole process, so an allocation by another thread during
  // the loop would count too.
  const auto before = Bench::Allocations();
  for (auto _ : p_state) {
    encryptor.EncryptTo(plain, sealed);
    benchmark::DoNotOptimize(sealed.data());
  }
  p_state.counters["allocs/frame"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(p_state.iterations());
  // Throughput counts plain bytes, 3 + 2 × 800 = 1603 for the small frame, and leaves out what the
  // envelope adds. The raw benchmarks count the same way, so the rates compare directly.
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_SealFrame)->ArgName("samples")->Arg(800)->Arg(2048);

// Seals one frame up front and opens that same envelope in every iteration, so sealing is not part
// of the measured time.
void BM_OpenFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);
  ByteArray opened;
  // Opens once before the count starts, so that the loop reuses the buffer already grown here and
  // its first allocation is not charged to a frame.
  encryptor.DecryptTo(sealed, 0, static_cast<int>(sealed.size()), opened);
  const auto before = Bench::Allocations();
  for (auto _ : p_state) {
    benchmark::DoNotOptimize(encryptor.DecryptTo(sealed, 0, static_cast<int>(sealed.size()), opened));
  }
  p_state.counters["allocs/frame"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(p_state.iterations());
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_OpenFrame)->ArgName("samples")->Arg(800)->Arg(2048);

// The ceilings: the same passes straight on OpenSSL (bench/RawCrypto.h).
void BM_RawOpenSslSealFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  const ByteArray plain(kFrame, 0x5A);
  ByteArray out(Bench::RawSealedSize(kFrame));
  // Built outside the loop: key setup is not timed, only the passes over the frame.
  Bench::RawEnvelope raw(Key(1), Key(2));
  for (auto _ : p_state) {
    benchmark::DoNotOptimize(raw.Seal(plain.data(), plain.size(), out.data()));
  }
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_RawOpenSslSealFrame)->ArgName("samples")->Arg(800)->Arg(2048);

// The envelope comes from AES256AuthEncryptor, not from RawEnvelope, so both open benchmarks work
// on the same format and size. RawEnvelope therefore has to read the layout the encryptor writes.
void BM_RawOpenSslOpenFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);
  // As large as the whole envelope, which is more than enough, since CBC plaintext is never longer
  // than its ciphertext.
  ByteArray out(sealed.size());
  // Must be the same two keys, in the same order, as the encryptor above, or the tag would not
  // match.
  Bench::RawEnvelope raw(Key(1), Key(2));
  for (auto _ : p_state) {
    benchmark::DoNotOptimize(raw.Open(sealed.data(), sealed.size(), out.data()));
  }
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_RawOpenSslOpenFrame)->ArgName("samples")->Arg(800)->Arg(2048);

// The names must match what the run reports, argument name and value included, so renaming a
// benchmark or changing its sizes means changing them here. No aim is given, so the ratios have no
// limit. The last pair has neither a ceiling benchmark nor a fixed one, which leaves allocs/frame
// beside a ceiling of 0. The && chain stops at the first Declare that returns false, and later
// pairs would then not be registered.
const bool kEnvelopePairs = Bench::Declare({"BM_SealFrame/samples:800", "BM_RawOpenSslSealFrame/samples:800", ""}) &&
                            Bench::Declare({"BM_SealFrame/samples:2048", "BM_RawOpenSslSealFrame/samples:2048", ""}) &&
                            Bench::Declare({"BM_OpenFrame/samples:800", "BM_RawOpenSslOpenFrame/samples:800", ""}) &&
                            Bench::Declare({"BM_OpenFrame/samples:2048", "BM_RawOpenSslOpenFrame/samples:2048", ""}) &&
                            Bench::Declare({"BM_SealFrame/samples:800", "", "allocs/frame"});

// The cost of 16 random bytes, one AES block and so the length of a CBC initialisation vector,
// measured alone. It has no pair here, so it is a figure to read beside the seal times.
void BM_RandomIv(benchmark::State& p_state) {
  std::array<std::uint8_t, 16> iv{};
  for (auto _ : p_state) {
    Crypto::RandomBytes(iv);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_RandomIv);
}  // namespace
