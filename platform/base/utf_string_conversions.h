// UTF-8 and UTF-16 texts, as the UI side of the platform holds them.
#ifndef PLATFORM_BASE_UTF_STRING_CONVERSIONS_H_
#define PLATFORM_BASE_UTF_STRING_CONVERSIONS_H_

#include <string>
#include <string_view>

namespace base {

// Malformed input (a bad byte sequence, a lone surrogate) becomes U+FFFD; nothing is dropped
// silently.
std::u16string UTF8ToUTF16(std::string_view utf8);
std::string UTF16ToUTF8(std::u16string_view utf16);

// True when `utf8` is well-formed, so that the conversions change nothing in it.
bool IsStringUTF8(std::string_view utf8);

}  // namespace base

#endif  // PLATFORM_BASE_UTF_STRING_CONVERSIONS_H_
