/*
 * Fills a span from OpenSSL in one call and reports failure to the caller instead of ending the
 * process.
 */
#include "platform/crypto/random.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <climits>

namespace crypto {

bool RandBytes(std::span<uint8_t> output) {
  // The size is tested first, so the cast to int cannot overflow.
  if (output.size() > INT_MAX || RAND_bytes(output.data(), static_cast<int>(output.size())) != 1) {
    OPENSSL_cleanse(output.data(), output.size());
    return false;
  }
  return true;
}

}  // namespace crypto
