// Standard Base64 (RFC 4648 section 4) with padding.
#ifndef PLATFORM_CRYPTO_BASE64_H_
#define PLATFORM_CRYPTO_BASE64_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace base {

std::string Base64Encode(std::span<const uint8_t> input);

// Nullopt unless `input` is whole, padded standard Base64 with nothing else in it.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view input);

}  // namespace base

#endif  // PLATFORM_CRYPTO_BASE64_H_
