// Random values from a cryptographically secure source.
#ifndef PLATFORM_CRYPTO_RAND_UTIL_H_
#define PLATFORM_CRYPTO_RAND_UTIL_H_

#include <cstddef>
#include <cstdint>

namespace base {

// Fills `output` with `size` random bytes; the process ends when no secure source answers.
void RandBytes(void* output, size_t size);

}  // namespace base

#endif  // PLATFORM_CRYPTO_RAND_UTIL_H_
