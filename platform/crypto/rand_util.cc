/*
 * Fills a buffer from OpenSSL's generator in pieces, because RAND_bytes takes its length as an
 * int.
 */
#include "platform/crypto/rand_util.h"

#include <openssl/rand.h>

#include <climits>

#include "platform/base/logging.h"

namespace base {

void RandBytes(void* output, size_t size) {
  auto* bytes = static_cast<unsigned char*>(output);
  while (size > 0) {
    // A size_t can exceed INT_MAX, so a longer request takes several rounds.
    const int chunk = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    if (RAND_bytes(bytes, chunk) != 1)
      LOG(FATAL) << "no secure random source";
    bytes += chunk;
    size -= static_cast<size_t>(chunk);
  }
}

}  // namespace base
