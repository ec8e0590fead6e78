// MD5 over OpenSSL's EVP digest interface.
#include "platform/crypto/Digest.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Crypto {

// EVP_Digest reports through length how many bytes it wrote. Comparing that with the 16-byte array
// makes a digest of another size throw instead of being returned as if complete.
Md5Digest Md5(std::span<const std::uint8_t> p_bytes) {
  Md5Digest digest{};
  unsigned int length = 0;
  if (EVP_Digest(p_bytes.data(), p_bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
      length != digest.size()) {
    throw std::runtime_error("MD5 digest failed");
  }
  return digest;
}

Md5Digest Md5(std::string_view p_bytes) {
  return Md5(std::span(reinterpret_cast<const std::uint8_t*>(p_bytes.data()), p_bytes.size()));
}

}  // namespace Crypto
