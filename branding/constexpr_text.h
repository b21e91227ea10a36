// Texts composed at compile time from literals and build settings, for tables that must stay
// constant.
#ifndef BRANDING_CONSTEXPR_TEXT_H_
#define BRANDING_CONSTEXPR_TEXT_H_

#include <array>
#include <cstddef>

namespace branding {

// The parts joined into one NUL-terminated text.
template <size_t... N>
constexpr std::array<char, (N + ...) - sizeof...(N) + 1> JoinTexts(const char (&... parts)[N]) {
  std::array<char, (N + ...) - sizeof...(N) + 1> joined{};
  size_t at = 0;
  const auto append = [&](const char* part, size_t size) {
    for (size_t i = 0; i + 1 < size; ++i)
      joined[at++] = part[i];
  };
  (append(parts, N), ...);
  return joined;
}

// ASCII `text` as UTF-16, with its first letter in upper case when `capitalize_first`.
template <size_t N>
constexpr std::array<char16_t, N> WidenAscii(const char (&text)[N], bool capitalize_first = false) {
  std::array<char16_t, N> wide{};
  for (size_t i = 0; i < N; ++i) {
    char c = text[i];
    if (i == 0 && capitalize_first && c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
    wide[i] = static_cast<char16_t>(c);
  }
  return wide;
}

}  // namespace branding

#endif  // BRANDING_CONSTEXPR_TEXT_H_
