// Conversions between UTF-8 and UTF-16 text.
#ifndef PLATFORM_BASE_UTF_STRING_CONVERSIONS_H_
#define PLATFORM_BASE_UTF_STRING_CONVERSIONS_H_

#include <optional>
#include <string>
#include <string_view>

namespace base {

// True when `text` is well-formed UTF-8 (no surrogates, no overlong forms, nothing above
// U+10FFFF).
bool IsStringUTF8(std::string_view text);

// The UTF-16 form of `text`; nullopt when `text` is not well-formed UTF-8.
std::optional<std::u16string> UTF8ToUTF16(std::string_view text);

// The UTF-8 form of `text`; nullopt when it holds an unpaired surrogate.
std::optional<std::string> UTF16ToUTF8(std::u16string_view text);

// ASCII text widened unit by unit; bytes above 0x7F are not expected.
std::u16string ASCIIToUTF16(std::string_view text);

}  // namespace base

#endif  // PLATFORM_BASE_UTF_STRING_CONVERSIONS_H_
