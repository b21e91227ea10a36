#include "platform/base/utf_string_conversions.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(UtfStringConversionsTest, RoundTripsEveryEncodedLength) {
  // One, two, three and four bytes: "a", e acute, the two Han characters of a name, an emoji.
  const std::string utf8 = "a\xC3\xA9\xE7\x99\xBE\xE5\xBA\xA6\xF0\x9F\x98\x80";
  const std::u16string utf16 = u"a\u00E9\u767E\u5EA6\U0001F600";
  EXPECT_TRUE(IsStringUTF8(utf8));
  EXPECT_EQ(UTF8ToUTF16(utf8), utf16);
  EXPECT_EQ(UTF16ToUTF8(utf16), utf8);
  EXPECT_EQ(UTF8ToUTF16(""), u"");
}

TEST(UtfStringConversionsTest, MalformedInputIsRefused) {
  const char* const bad_utf8[] = {
      "\x80",              // continuation byte first
      "\xC3",              // truncated
      "\xC0\xAF",          // overlong "/"
      "\xED\xA0\x80",      // encoded surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xFF",
  };
  for (const char* text : bad_utf8) {
    EXPECT_FALSE(IsStringUTF8(text)) << text;
    EXPECT_EQ(UTF8ToUTF16(text), std::nullopt);
  }
  EXPECT_EQ(UTF16ToUTF8(std::u16string(1, u'\xD800')), std::nullopt);
  EXPECT_EQ(UTF16ToUTF8(std::u16string(1, u'\xDC00') + u"a"), std::nullopt);
}

}  // namespace
}  // namespace base
