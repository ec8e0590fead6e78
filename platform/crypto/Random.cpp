// Cryptographic random bytes through OpenSSL's generator.
#include "platform/crypto/Random.h"

#include <openssl/rand.h>

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Crypto {

// RAND_bytes takes an int length, so larger spans are filled in pieces of at most INT_MAX bytes.
// An empty span returns at once, without asking the generator.
void RandomBytes(std::span<std::uint8_t> p_out) {
  while (!p_out.empty()) {
    const std::size_t length = std::min<std::size_t>(p_out.size(), INT_MAX);
    if (RAND_bytes(p_out.data(), static_cast<int>(length)) != 1) {
      throw std::runtime_error("the cryptographic random generator failed");
    }
    p_out = p_out.subspan(length);
  }
}

}  // namespace Crypto
