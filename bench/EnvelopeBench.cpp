// Sealing and opening one audio frame (800 samples, what 60 fps at 48 kHz sends, and the
// 2048-sample largest: 1603 and 4099 bytes), next to raw OpenSSL AES-256-CBC + HMAC-SHA256 of
// the same bytes with the keys set once, and the heap allocations per sealed frame.
#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/Ceilings.h"
#include "platform/crypto/Random.h"
#include "transport/AES256AuthEncryptor.h"

namespace {

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::ByteArray;

// The plain frame: type byte, two count bytes, the samples.
std::size_t FrameBytes(const benchmark::State& p_state) { return 3 + 2 * static_cast<std::size_t>(p_state.range(0)); }

ByteArray Key(std::uint8_t p_seed) { return ByteArray(32, p_seed); }

void BM_SealFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);  // warm-up: per-thread contexts
  const auto before = Bench::Allocations();
  for (auto _ : p_state) {
    encryptor.EncryptTo(plain, sealed);
    benchmark::DoNotOptimize(sealed.data());
  }
  p_state.counters["allocs/frame"] =
      static_cast<double>(Bench::Allocations() - before) / static_cast<double>(p_state.iterations());
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_SealFrame)->ArgName("samples")->Arg(800)->Arg(2048);

void BM_OpenFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);
  ByteArray opened;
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

// The ceiling: the same passes straight on OpenSSL, each key set once for the whole run (the
// cipher context keeps its key schedule and takes a new IV per message; the MAC context keeps
// its key and starts over per message), with a fresh random IV as a seal needs, drawn from the
// generator 256 at a time (one call costs as much as a whole seal).
struct RawContexts {
  RawContexts(const ByteArray& p_key, const ByteArray& p_authKey, bool p_encrypt)
      : cipher(EVP_CIPHER_CTX_new()), mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr)), macContext(EVP_MAC_CTX_new(mac)) {
    if (p_encrypt) {
      EVP_EncryptInit_ex(cipher, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr);
    } else {
      EVP_DecryptInit_ex(cipher, EVP_aes_256_cbc(), nullptr, p_key.data(), nullptr);
    }
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    EVP_MAC_init(macContext, p_authKey.data(), p_authKey.size(), params);
  }
  ~RawContexts() {
    EVP_MAC_CTX_free(macContext);
    EVP_MAC_free(mac);
    EVP_CIPHER_CTX_free(cipher);
  }
  RawContexts(const RawContexts&) = delete;
  RawContexts& operator=(const RawContexts&) = delete;
  void Tag(const std::uint8_t* p_data, std::size_t p_size, std::uint8_t* p_tag) {
    std::size_t tagLength = 0;
    EVP_MAC_init(macContext, nullptr, 0, nullptr);  // the key set above, again
    EVP_MAC_update(macContext, p_data, p_size);
    EVP_MAC_final(macContext, p_tag, &tagLength, 32);
  }
  EVP_CIPHER_CTX* cipher;
  EVP_MAC* mac;
  EVP_MAC_CTX* macContext;
};

void BM_RawOpenSslSealFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  const ByteArray plain(kFrame, 0x5A);
  std::array<std::uint8_t, 256 * 16> ivs{};
  std::size_t usedIvs = ivs.size();
  ByteArray out(16 + kFrame + 16 + 32);
  RawContexts raw(Key(1), Key(2), true);
  for (auto _ : p_state) {
    int length = 0, tail = 0;
    if (usedIvs == ivs.size()) {
      Crypto::RandomBytes(ivs);
      usedIvs = 0;
    }
    const std::uint8_t* iv = ivs.data() + usedIvs;
    usedIvs += 16;
    std::copy_n(iv, 16, out.data());
    EVP_EncryptInit_ex(raw.cipher, nullptr, nullptr, nullptr, iv);
    EVP_EncryptUpdate(raw.cipher, out.data() + 16, &length, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(raw.cipher, out.data() + 16 + length, &tail);
    raw.Tag(out.data() + 16, static_cast<std::size_t>(length + tail), out.data() + 16 + length + tail);
    benchmark::DoNotOptimize(out.data());
  }
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_RawOpenSslSealFrame)->ArgName("samples")->Arg(800)->Arg(2048);

void BM_RawOpenSslOpenFrame(benchmark::State& p_state) {
  const std::size_t kFrame = FrameBytes(p_state);
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);
  ByteArray out(sealed.size());
  std::array<std::uint8_t, 32> tag{};
  RawContexts raw(Key(1), Key(2), false);
  const std::size_t cipherSize = sealed.size() - 16 - 32;
  for (auto _ : p_state) {
    raw.Tag(sealed.data() + 16, cipherSize, tag.data());
    benchmark::DoNotOptimize(CRYPTO_memcmp(tag.data(), sealed.data() + 16 + cipherSize, 32));
    int length = 0, tail = 0;
    EVP_DecryptInit_ex(raw.cipher, nullptr, nullptr, nullptr, sealed.data());
    EVP_DecryptUpdate(raw.cipher, out.data(), &length, sealed.data() + 16, static_cast<int>(cipherSize));
    EVP_DecryptFinal_ex(raw.cipher, out.data() + length, &tail);
    benchmark::DoNotOptimize(out.data());
  }
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_RawOpenSslOpenFrame)->ArgName("samples")->Arg(800)->Arg(2048);

const bool kEnvelopePairs =
    Bench::Declare({"BM_SealFrame/samples:800", "BM_RawOpenSslSealFrame/samples:800", ""}) &&
    Bench::Declare({"BM_SealFrame/samples:2048", "BM_RawOpenSslSealFrame/samples:2048", ""}) &&
    Bench::Declare({"BM_OpenFrame/samples:800", "BM_RawOpenSslOpenFrame/samples:800", ""}) &&
    Bench::Declare({"BM_OpenFrame/samples:2048", "BM_RawOpenSslOpenFrame/samples:2048", ""}) &&
    Bench::Declare({"BM_SealFrame/samples:800", "", "allocs/frame"});

void BM_RandomIv(benchmark::State& p_state) {
  std::array<std::uint8_t, 16> iv{};
  for (auto _ : p_state) {
    Crypto::RandomBytes(iv);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_RandomIv);
}  // namespace
