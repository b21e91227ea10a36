// Random bytes from the system's secure source.
#ifndef PLATFORM_CRYPTO_RANDOM_H_
#define PLATFORM_CRYPTO_RANDOM_H_

#include <cstdint>
#include <span>

namespace crypto {

// Fills `output`; false (and `output` zeroed) when the source fails.
[[nodiscard]] bool RandBytes(std::span<uint8_t> output);

}  // namespace crypto

#endif  // PLATFORM_CRYPTO_RANDOM_H_
