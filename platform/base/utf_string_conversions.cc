/*
 * Converts between UTF-8 and UTF-16 one code point at a time, with char32_t in between.
 * NextCodePoint decodes and validates UTF-8 and AppendUTF8 writes it, while surrogate pairs are
 * split and joined in the two public conversions. IsStringUTF8 builds on both by comparing a round
 * trip with its input.
 */
#include "platform/base/utf_string_conversions.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `*i` and advances past it.
char32_t NextCodePoint(std::string_view text, size_t* i) {
  // Needs *i to be inside text. The lead byte is consumed even when it is malformed, so the
  // caller's loop makes progress.
  const auto lead = static_cast<unsigned char>(text[(*i)++]);
  if (lead < 0x80)
    return lead;
  // Counts the continuation bytes after the lead.
  size_t length;
  char32_t value;
  // The smallest value that needs this many bytes; less is an overlong form, such as C0 AF, which
  // decodes to 0x2F, below 0x80.
  char32_t minimum;
  if ((lead & 0xE0) == 0xC0) {
    length = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    return kReplacement;
  }
  for (size_t k = 0; k < length; ++k) {
    // The offending byte is not consumed and is decoded afresh as a lead: C3 41 gives U+FFFD and
    // then A.
    if (*i >= text.size() || (static_cast<unsigned char>(text[*i]) & 0xC0) != 0x80)
      return kReplacement;
    value = (value << 6) | (static_cast<unsigned char>(text[(*i)++]) & 0x3F);
  }
  // Checked after the whole sequence is consumed, so ED A0 80, which decodes to 0xD800, gives one
  // replacement and not three.
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    return kReplacement;
  return value;
}

void AppendUTF8(char32_t c, std::string* out) {
  if (c < 0x80) {
    *out += static_cast<char>(c);
  } else if (c < 0x800) {
    *out += static_cast<char>(0xC0 | (c >> 6));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out += static_cast<char>(0xE0 | (c >> 12));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (c >> 18));
    *out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string UTF8ToUTF16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = NextCodePoint(utf8, &i);
    if (c >= 0x10000) {
      // For U+1F600 the offset is 0xF600: its upper bits, 0x3D, give 0xD83D and its low ten bits,
      // 0x200, give 0xDE00.
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::string UTF16ToUTF8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
        utf16[i + 1] <= 0xDFFF) {
      // The inner ++i consumes the low half of the pair; the loop's own step then moves past it.
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUTF8(c, &out);
  }
  return out;
}

bool IsStringUTF8(std::string_view utf8) {
  // Every malformed sequence turns into U+FFFD, which is well-formed and so differs from it.
  return UTF16ToUTF8(UTF8ToUTF16(utf8)) == utf8;
}

}  // namespace base
