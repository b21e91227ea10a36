/*
 * Checks that EscapeForHTML rewrites the five markup characters and leaves accents, dollar signs
 * and empty text alone; a reference already in the input has its ampersand escaped again.
 */
#include "platform/base/escape.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(EscapeTest, EscapesMarkupCharactersOnly) {
  const struct {
    const char16_t* text;
    const char16_t* escaped;
  } kCases[] = {
      {u"example.com", u"example.com"},
      {u"<b>&co</b>", u"&lt;b&gt;&amp;co&lt;/b&gt;"},
      {u"a\"b'c", u"a&quot;b&#39;c"},
      {u"&amp;", u"&amp;amp;"},
      {u"\u00e9t\u00e9 $1", u"\u00e9t\u00e9 $1"},
      {u"", u""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(EscapeForHTML(c.text), c.escaped);
}

}  // namespace
}  // namespace base
