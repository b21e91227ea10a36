// Decodes arbitrary bytes as UTF-8: the result must encode back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/base/utf_string_conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::u16string utf16 = base::UTF8ToUTF16(input);
  const std::string utf8 = base::UTF16ToUTF8(utf16);
  if (base::UTF8ToUTF16(utf8) != utf16 || base::UTF16ToUTF8(utf16) != utf8)
    abort();
  // Well-formed input comes back byte for byte.
  if (utf16.find(u'\xFFFD') == std::u16string::npos && utf8 != input)
    abort();
  return 0;
}
