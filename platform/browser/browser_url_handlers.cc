#include "platform/browser/browser_url_handlers.h"

#include <algorithm>
#include <iterator>

#include "platform/browser/internal_pages.h"
#include "platform/url/url_constants.h"

namespace chrome {
namespace {

content::BrowserURLHandler::URLHandler g_internal_page_rewriter = nullptr;

// Profiles here hold no "newtab_page_location_override" preference, so nothing is overridden.
bool HandleNewTabPageLocationOverride(GURL*, content::BrowserContext*) {
  return false;
}

// No search engine here provides its own new-tab page, so chrome://newtab stays as it is.
bool HandleNewTabURLRewrite(GURL*, content::BrowserContext*) {
  return false;
}
bool HandleNewTabURLReverseRewrite(GURL*, content::BrowserContext*) {
  return false;
}

bool HandleWebUIReverse(GURL*, content::BrowserContext*) {
  return false;
}

}  // namespace

void SetInternalPageRewriter(content::BrowserURLHandler::URLHandler rewriter) {
  g_internal_page_rewriter = rewriter;
}

bool HandleWebUI(GURL* url, content::BrowserContext*) {
  if (!url->SchemeIs(url::kChromeUIScheme))
    return false;
  return std::any_of(std::begin(kInternalPages), std::end(kInternalPages),
                     [&](const InternalPage& page) {
                       return page.scheme == url::kChromeUIScheme && page.host == url->host();
                     });
}

void RegisterBrowserURLHandlers(content::BrowserURLHandler* handler) {
  handler->AddHandlerPair(&HandleNewTabPageLocationOverride, nullptr);
  // The browser's extra parts would add their pairs here; this browser has none.
  if (g_internal_page_rewriter)
    handler->AddHandlerPair(g_internal_page_rewriter, nullptr);
  handler->AddHandlerPair(&HandleNewTabURLRewrite, &HandleNewTabURLReverseRewrite);
  handler->AddHandlerPair(&HandleWebUI, &HandleWebUIReverse);
}

}  // namespace chrome
