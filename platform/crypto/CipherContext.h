// A reusable OpenSSL cipher context per thread, so that sealing a message allocates nothing.
#pragma once

#include <openssl/evp.h>

namespace Crypto::detail {

// Reset and ready for a new EVP_*Init_ex; never null (throws std::bad_alloc otherwise).
EVP_CIPHER_CTX* ThreadCipherContext();

}  // namespace Crypto::detail
