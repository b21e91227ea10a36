/*
 * Extends per-character ASCII folding and range tests to whole strings, independent of the locale.
 */
#include "platform/base/string_util.h"

#include <algorithm>

namespace base {

std::string ToLowerASCII(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ToLowerASCII(c);
  return out;
}

bool IsStringASCII(std::string_view text) {
  // Where char is signed, a byte such as 0xC3 is negative and would pass the test without the
  // cast.
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool StartsWithIgnoringASCIICase(std::u16string_view text, std::u16string_view prefix) {
  // The size check comes first because std::equal reads prefix.size() characters from text without
  // knowing its end.
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(),
                    [](char16_t a, char16_t b) { return ToLowerASCII(a) == ToLowerASCII(b); });
}

}  // namespace base
