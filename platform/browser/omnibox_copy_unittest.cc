/*
 * Runs AdjustCopiedLocationText on whole, unedited copies and checks the URL written, both for a
 * usable article parameter and for pages whose own URL must stay.
 */
#include "platform/browser/omnibox_copy.h"

#include <gtest/gtest.h>

namespace chrome {
namespace {

// A whole-text copy of a reader-mode page writes the article's URL.
TEST(OmniboxCopyTest, ReaderModePageCopiesTheArticle) {
  // In the first row the raw '&' drops time=2 while the escaped "?b=1" survives. The second
  // unescapes to text that is no valid URL, and the last has the parameter under another scheme.
  const struct {
    const char* current;
    const char* written;
  } kCases[] = {
      {"chrome-distiller://abc/?url=https%3A%2F%2Fnews.example%2Fa%3Fb%3D1&time=2",
       "https://news.example/a?b=1"},
      {"chrome-distiller://abc/?url=not%20a%20url", "chrome-distiller://abc/?url=not%20a%20url"},
      {"chrome-distiller://abc/?other=1", "chrome-distiller://abc/?other=1"},
      {"https://example.com/?url=https%3A%2F%2Fx.example%2F",
       "https://example.com/?url=https%3A%2F%2Fx.example%2F"},
  };
  for (const auto& c : kCases) {
    LocationBarState state;
    state.current_url = GURL(c.current);
    // Equal to the copied text, so the call takes it as a whole-text copy.
    state.display_text = u"shown";
    std::u16string text = u"shown";
    GURL url;
    bool write_url = false;
    AdjustCopiedLocationText(state, 0, &text, &url, &write_url);
    EXPECT_TRUE(write_url) << c.current;
    EXPECT_EQ(url.spec(), c.written) << c.current;
  }
}

}  // namespace
}  // namespace chrome
