/*
 * Walks one ordered list of function pairs both to rewrite a URL for loading and to find the URL
 * to show for it, so registration order decides which pair wins in both directions.
 */
#include "platform/content/browser_url_handler.h"

namespace content {

BrowserURLHandler* BrowserURLHandler::GetInstance() {
  static auto* instance = new BrowserURLHandler;
  return instance;
}

void BrowserURLHandler::AddHandlerPair(URLHandler handler, URLHandler reverse_handler) {
  pairs_.emplace_back(handler, reverse_handler);
}

bool BrowserURLHandler::RewriteURLIfNecessary(GURL* url,
                                              BrowserContext* browser_context,
                                              bool* reverse_on_redirect) const {
  for (const auto& [handler, reverse] : pairs_) {
    // A handler that answers false may still have changed `url`, and the next handler then sees
    // the changed URL.
    if (handler(url, browser_context)) {
      if (reverse_on_redirect)
        *reverse_on_redirect = reverse != nullptr;
      return true;
    }
  }
  if (reverse_on_redirect)
    *reverse_on_redirect = false;
  return false;
}

bool BrowserURLHandler::ReverseURLRewrite(GURL* url,
                                          const GURL& original,
                                          BrowserContext* browser_context) const {
  for (const auto& [handler, reverse] : pairs_) {
    if (!reverse)
      continue;
    // A fresh copy for each pair keeps one handler's changes from reaching the next and leaves
    // `original` as it was.
    GURL test_url = original;
    if (handler(&test_url, browser_context))
      return reverse(url, browser_context);
  }
  return false;
}

}  // namespace content
