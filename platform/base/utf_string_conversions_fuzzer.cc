// Converts fuzzed bytes both ways: valid UTF-8 must come back unchanged, and the validity test must
// agree with the conversion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/base/utf_string_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<std::u16string> wide = base::UTF8ToUTF16(text);
  if (wide.has_value() != base::IsStringUTF8(text))
    __builtin_trap();
  if (wide && base::UTF16ToUTF8(*wide) != std::string(text))
    __builtin_trap();
  // The bytes read as UTF-16 units, paired or not.
  const std::u16string_view units(reinterpret_cast<const char16_t*>(data), size / 2);
  if (const std::optional<std::string> narrow = base::UTF16ToUTF8(units)) {
    if (base::UTF8ToUTF16(*narrow) != std::u16string(units))
      __builtin_trap();
  }
  return 0;
}
