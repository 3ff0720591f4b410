#pragma once

#include <openssl/evp.h>

#include <memory>

namespace platform {

// One OpenSSL cipher context, freed when the handle goes. Here rather than in src/utils because
// the user-data protection of this layer needs it as much as the web API's payload cipher above it.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// Empty when OpenSSL cannot allocate one.
inline CipherContext newCipherContext()
{
    return CipherContext(EVP_CIPHER_CTX_new());
}

}  // namespace platform
