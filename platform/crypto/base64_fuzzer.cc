// Decodes fuzzed text; whatever decodes must encode to text that decodes to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/crypto/base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<std::vector<uint8_t>> decoded = base::Base64Decode(text);
  if (!decoded)
    return 0;
  const std::string encoded = base::Base64Encode(*decoded);
  if (encoded.size() != text.size() || base::Base64Decode(encoded) != decoded)
    __builtin_trap();
  return 0;
}
