// Sealing and opening one 4099-byte audio frame, next to raw OpenSSL AES-256-CBC + HMAC-SHA256 of
// the same bytes, and the heap allocations per sealed frame.
#include <benchmark/benchmark.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <vector>

#include "bench/AllocationCounter.h"
#include "platform/crypto/Random.h"
#include "transport/AES256AuthEncryptor.h"

namespace {

using Haldor::LiteNetNetworking::AES256AuthEncryptor;
using Haldor::LiteNetNetworking::ByteArray;

constexpr std::size_t kFrame = 4099;

ByteArray Key(std::uint8_t p_seed) { return ByteArray(32, p_seed); }

void BM_SealFrame(benchmark::State& p_state) {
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
BENCHMARK(BM_SealFrame);

void BM_OpenFrame(benchmark::State& p_state) {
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
BENCHMARK(BM_OpenFrame);

// The ceiling: the same two passes straight on OpenSSL, with contexts made once and the key
// given at every message, as the plain EVP calls take it.
struct RawContexts {
  RawContexts() : cipher(EVP_CIPHER_CTX_new()), mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr)), macContext(EVP_MAC_CTX_new(mac)) {}
  ~RawContexts() {
    EVP_MAC_CTX_free(macContext);
    EVP_MAC_free(mac);
    EVP_CIPHER_CTX_free(cipher);
  }
  void Tag(const ByteArray& p_key, const std::uint8_t* p_data, std::size_t p_size, std::uint8_t* p_tag) {
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    std::size_t tagLength = 0;
    EVP_MAC_init(macContext, p_key.data(), p_key.size(), params);
    EVP_MAC_update(macContext, p_data, p_size);
    EVP_MAC_final(macContext, p_tag, &tagLength, 32);
  }
  EVP_CIPHER_CTX* cipher;
  EVP_MAC* mac;
  EVP_MAC_CTX* macContext;
};

void BM_RawOpenSslSealFrame(benchmark::State& p_state) {
  const ByteArray key = Key(1), authKey = Key(2), plain(kFrame, 0x5A);
  std::array<std::uint8_t, 16> iv{};
  ByteArray out(16 + kFrame + 16 + 32);
  RawContexts raw;
  for (auto _ : p_state) {
    int length = 0, tail = 0;
    EVP_EncryptInit_ex(raw.cipher, EVP_aes_256_cbc(), nullptr, key.data(), iv.data());
    EVP_EncryptUpdate(raw.cipher, out.data() + 16, &length, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(raw.cipher, out.data() + 16 + length, &tail);
    raw.Tag(authKey, out.data() + 16, static_cast<std::size_t>(length + tail), out.data() + 16 + length + tail);
    benchmark::DoNotOptimize(out.data());
  }
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_RawOpenSslSealFrame);

void BM_RawOpenSslOpenFrame(benchmark::State& p_state) {
  AES256AuthEncryptor encryptor(Key(1), Key(2));
  const ByteArray key = Key(1), authKey = Key(2), plain(kFrame, 0x5A);
  ByteArray sealed(encryptor.SealedSize(kFrame));
  encryptor.EncryptTo(plain, sealed);
  ByteArray out(sealed.size());
  std::array<std::uint8_t, 32> tag{};
  RawContexts raw;
  const std::size_t cipherSize = sealed.size() - 16 - 32;
  for (auto _ : p_state) {
    raw.Tag(authKey, sealed.data() + 16, cipherSize, tag.data());
    benchmark::DoNotOptimize(CRYPTO_memcmp(tag.data(), sealed.data() + 16 + cipherSize, 32));
    int length = 0, tail = 0;
    EVP_DecryptInit_ex(raw.cipher, EVP_aes_256_cbc(), nullptr, key.data(), sealed.data());
    EVP_DecryptUpdate(raw.cipher, out.data(), &length, sealed.data() + 16, static_cast<int>(cipherSize));
    EVP_DecryptFinal_ex(raw.cipher, out.data() + length, &tail);
    benchmark::DoNotOptimize(out.data());
  }
  p_state.SetBytesProcessed(static_cast<std::int64_t>(p_state.iterations() * kFrame));
}
BENCHMARK(BM_RawOpenSslOpenFrame);

void BM_RandomIv(benchmark::State& p_state) {
  std::array<std::uint8_t, 16> iv{};
  for (auto _ : p_state) {
    Crypto::RandomBytes(iv);
    benchmark::DoNotOptimize(iv.data());
  }
}
BENCHMARK(BM_RandomIv);
}  // namespace
