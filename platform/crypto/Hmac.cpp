// One EVP_MAC fetched per process and one context per thread: a tag costs no allocation.
#include "platform/crypto/Hmac.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace Crypto {
namespace {

struct MacFree {
  void operator()(EVP_MAC* p_mac) const { EVP_MAC_free(p_mac); }
};
struct MacContextFree {
  void operator()(EVP_MAC_CTX* p_context) const { EVP_MAC_CTX_free(p_context); }
};

// The fetched EVP_MAC is shared by the whole process, while each thread gets its own context, so
// tags computed in parallel do not mix their state. The context stays owned by the thread-local
// pointer, so callers must not free it. A failed fetch leaves a null pointer behind, and later
// calls then throw as well.
EVP_MAC_CTX* ThreadHmacContext() {
  static const std::unique_ptr<EVP_MAC, MacFree> mac(EVP_MAC_fetch(nullptr, "HMAC", nullptr));
  if (!mac) throw std::runtime_error("HMAC is not available");
  thread_local std::unique_ptr<EVP_MAC_CTX, MacContextFree> context(EVP_MAC_CTX_new(mac.get()));
  if (!context) throw std::runtime_error("HMAC context allocation failed");
  return context.get();
}

}  // namespace

void HmacSha256(std::span<const std::uint8_t> p_key, std::span<const std::uint8_t> p_data,
                std::span<std::uint8_t, kHmacSha256Size> p_tag) {
  EVP_MAC_CTX* context = ThreadHmacContext();
  char digest[] = "SHA256";
  // A size of 0 makes OpenSSL measure the digest name with strlen.
  const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                               OSSL_PARAM_construct_end()};
  // An empty key still needs a valid pointer.
  static const std::uint8_t kNoKey = 0;
  // A null key tells EVP_MAC_init that no new key is given, which is different from a key of
  // length zero.
  const std::uint8_t* key = p_key.empty() ? &kNoKey : p_key.data();
  std::size_t length = 0;
  // Init runs for every tag because the context is reused: it sets key and digest anew and drops
  // the previous message.
  if (EVP_MAC_init(context, key, p_key.size(), params) != 1 ||
      EVP_MAC_update(context, p_data.data(), p_data.size()) != 1 ||
      EVP_MAC_final(context, p_tag.data(), &length, p_tag.size()) != 1 || length != kHmacSha256Size) {
    throw std::runtime_error("HMAC-SHA256 failed");
  }
}

bool ConstantTimeEquals(std::span<const std::uint8_t> p_a, std::span<const std::uint8_t> p_b) {
  if (p_a.size() != p_b.size()) return false;
  // Empty spans may hold null pointers, so they are answered before CRYPTO_memcmp sees them.
  if (p_a.empty()) return true;
  return CRYPTO_memcmp(p_a.data(), p_b.data(), p_a.size()) == 0;
}

}  // namespace Crypto
