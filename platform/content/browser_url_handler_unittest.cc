/*
 * Checks with three small handlers that pairs run in registration order, that a change made by one
 * handler reaches the next, and that the reverse comes from the pair that handled the URL.
 */
#include "platform/content/browser_url_handler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace content {
namespace {

// The handlers are plain function pointers and can't capture anything, so they log through this
// pointer. It must point to a live vector before a logging handler runs.
std::vector<std::string>* g_calls = nullptr;

// Changes the URL yet answers false, so the walk goes on with the changed URL.
bool AppendA(GURL* url, BrowserContext*) {
  g_calls->push_back("a:" + url->spec());
  *url = GURL(url->spec() + "a");
  return false;
}
bool HandleB(GURL* url, BrowserContext*) {
  g_calls->push_back("b:" + url->spec());
  // Holds for a URL that started as /x only if AppendA's change was carried over.
  return url->path() == "/xa";
}
bool ReverseB(GURL* url, BrowserContext*) {
  *url = GURL("https://shown.example/");
  return true;
}
bool NeverReached(GURL* url, BrowserContext*) {
  g_calls->push_back("c:" + url->spec());
  return true;
}

TEST(BrowserURLHandlerTest, RunsPairsInOrderUntilOneHandlesTheUrl) {
  std::vector<std::string> calls;
  g_calls = &calls;
  BrowserURLHandler handler;
  handler.AddHandlerPair(&AppendA, nullptr);
  handler.AddHandlerPair(&HandleB, &ReverseB);
  handler.AddHandlerPair(&NeverReached, nullptr);

  GURL url("https://e.example/x");
  bool reverse = false;
  EXPECT_TRUE(handler.RewriteURLIfNecessary(&url, nullptr, &reverse));
  EXPECT_TRUE(reverse);
  EXPECT_EQ(url.spec(), "https://e.example/xa");
  EXPECT_EQ(calls, (std::vector<std::string>{"a:https://e.example/x", "b:https://e.example/xa"}));

  // The reverse is the handling pair's; the first pair has none and is skipped.
  calls.clear();
  GURL shown = url;
  // AppendA does not run here, so the original must already read /xa for HandleB to accept it.
  EXPECT_TRUE(handler.ReverseURLRewrite(&shown, GURL("https://e.example/xa"), nullptr));
  EXPECT_EQ(shown.spec(), "https://shown.example/");

  // When the second pair does not handle it, the third one does.
  calls.clear();
  url = GURL("https://e.example/y");
  EXPECT_TRUE(handler.RewriteURLIfNecessary(&url, nullptr, &reverse));
  // AppendA makes /ya, which HandleB refuses. The last pair's null reverse then overwrites the
  // true left by the first call.
  EXPECT_FALSE(reverse);
  EXPECT_EQ(calls.back(), "c:https://e.example/ya");
  g_calls = nullptr;
}

}  // namespace
}  // namespace content
