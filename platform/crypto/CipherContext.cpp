// One OpenSSL cipher context per thread, reset for every use.
#include "platform/crypto/CipherContext.h"

#include <memory>
#include <new>

namespace Crypto::detail {

EVP_CIPHER_CTX* ThreadCipherContext() {
  struct Free {
    void operator()(EVP_CIPHER_CTX* p_context) const { EVP_CIPHER_CTX_free(p_context); }
  };
  thread_local std::unique_ptr<EVP_CIPHER_CTX, Free> context(EVP_CIPHER_CTX_new());
  if (!context) throw std::bad_alloc();
  EVP_CIPHER_CTX_reset(context.get());
  return context.get();
}

}  // namespace Crypto::detail
