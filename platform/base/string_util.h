// ASCII case, character and hexadecimal-digit tests on UTF-8 and UTF-16 texts; other characters pass
// unchanged.
#ifndef PLATFORM_BASE_STRING_UTIL_H_
#define PLATFORM_BASE_STRING_UTIL_H_

#include <string>
#include <string_view>

namespace base {

inline char ToLowerASCII(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
inline char16_t ToLowerASCII(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
}
std::string ToLowerASCII(std::string_view text);

bool IsStringASCII(std::string_view text);

// The value of one hexadecimal digit of either case, or -1 when `c` is none.
inline int HexDigitToInt(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

// Whether `text` begins with `prefix`, with A-Z and a-z taken as equal.
bool StartsWithIgnoringASCIICase(std::u16string_view text, std::u16string_view prefix);

}  // namespace base

#endif  // PLATFORM_BASE_STRING_UTIL_H_
