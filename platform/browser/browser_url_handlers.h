// The browser's rewrite pairs in the platform's URL handler.
#ifndef PLATFORM_BROWSER_BROWSER_URL_HANDLERS_H_
#define PLATFORM_BROWSER_BROWSER_URL_HANDLERS_H_

#include "platform/content/browser_url_handler.h"

namespace chrome {

// The product's about-page rewrite, registered third, with no reverse; null registers nothing in
// its place.
void SetInternalPageRewriter(content::BrowserURLHandler::URLHandler rewriter);

// Registers, in order: the new-tab-page location override, the browser's extra parts' pairs, the
// internal-page rewriter, the new-tab URL rewrite and the internal-page (WebUI) handler.
void RegisterBrowserURLHandlers(content::BrowserURLHandler* handler);

// The WebUI handler's forward step: handles chrome: URLs of the browser's internal pages.
bool HandleWebUI(GURL* url, content::BrowserContext* browser_context);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_BROWSER_URL_HANDLERS_H_
