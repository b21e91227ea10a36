// The browser URL handler: pairs of rewriters that turn a URL into the one to load, and back.
#ifndef PLATFORM_CONTENT_BROWSER_URL_HANDLER_H_
#define PLATFORM_CONTENT_BROWSER_URL_HANDLER_H_

#include <utility>
#include <vector>

#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace content {

class BrowserURLHandler {
 public:
  // May change `url` in place; answers whether it handled the URL, which ends the walk.
  using URLHandler = bool (*)(GURL* url, BrowserContext* browser_context);

  // The process's handler, empty until the embedder fills it.
  static BrowserURLHandler* GetInstance();

  // `reverse_handler` may be null.
  void AddHandlerPair(URLHandler handler, URLHandler reverse_handler);

  // Runs the forward handlers in order of registration until one handles `url`; answers whether one
  // did and, in `reverse_on_redirect`, whether that one has a reverse.
  bool RewriteURLIfNecessary(GURL* url,
                             BrowserContext* browser_context,
                             bool* reverse_on_redirect = nullptr) const;

  // The URL to show for `url`, which RewriteURLIfNecessary made from `original`: the reverse of the
  // first pair with a reverse whose forward handles `original`. Answers whether it changed `url`.
  bool ReverseURLRewrite(GURL* url, const GURL& original, BrowserContext* browser_context) const;

  void ResetForTesting() { pairs_.clear(); }
  const std::vector<std::pair<URLHandler, URLHandler>>& pairs() const { return pairs_; }

 private:
  std::vector<std::pair<URLHandler, URLHandler>> pairs_;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_BROWSER_URL_HANDLER_H_
