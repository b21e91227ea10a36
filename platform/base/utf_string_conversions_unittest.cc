/*
 * Runs a table of texts through both conversions, then checks a lone surrogate and the validity
 * test separately.
 */
#include "platform/base/utf_string_conversions.h"

#include <gtest/gtest.h>

namespace {

TEST(UtfStringConversionsTest, RoundTripsAndReplacesMalformedInput) {
  const struct {
    const char* utf8;
    std::u16string utf16;
    const char* back;  // what UTF16ToUTF8 gives for `utf16`
  } kCases[] = {
      {"velmora://settings", u"velmora://settings", "velmora://settings"},
      {"b\xc3\xbc"
       "cher \xe2\x82\xac \xf0\x9f\x98\x80",
       u"b\u00fccher \u20ac \U0001F600",
       "b\xc3\xbc"
       "cher \xe2\x82\xac \xf0\x9f\x98\x80"},
      // A cut sequence, an overlong form and an encoded surrogate each give one U+FFFD.
      {"a\xc3", u"a\uFFFD", "a\xef\xbf\xbd"},
      {"\xc0\xaf", u"\uFFFD", "\xef\xbf\xbd"},
      {"\xed\xa0\x80", u"\uFFFD", "\xef\xbf\xbd"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(base::UTF8ToUTF16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(base::UTF16ToUTF8(c.utf16), c.back) << c.utf8;
  }
  // Stands outside the table because UTF8ToUTF16 never produces a lone surrogate.
  EXPECT_EQ(base::UTF16ToUTF8(std::u16string(1, u'\xD800')), "\xef\xbf\xbd");
}

TEST(UtfStringConversionsTest, WellFormedUtf8) {
  // EF BF BD is U+FFFD itself: it survives the round trip, so a replacement character already in
  // the text is not taken for an error.
  for (const char* good : {"", "velmora", "\xef\xbf\xbd", "\xe7\x99\xbe\xe5\xba\xa6"})
    EXPECT_TRUE(base::IsStringUTF8(good)) << good;
  // In turn: a cut sequence, an overlong form, an encoded surrogate, 0x110000 (just above the last
  // code point), a byte that cannot lead, and a stray continuation byte.
  for (const char* bad : {"a\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xff", "\x80"})
    EXPECT_FALSE(base::IsStringUTF8(bad)) << bad;
}

}  // namespace
