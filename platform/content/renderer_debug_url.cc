/*
 * Tells debugging commands from ordinary pages by scheme and, for chrome: URLs, by host.
 */
#include "platform/content/renderer_debug_url.h"

#include <algorithm>
#include <iterator>

#include "platform/url/url_constants.h"

namespace content {

bool IsRendererDebugURL(const GURL& url) {
  if (!url.is_valid())
    return false;
  if (url.SchemeIs(url::kJavaScriptScheme))
    return true;
  return url.SchemeIs(url::kChromeUIScheme) &&
         std::find(std::begin(kRendererDebugHosts), std::end(kRendererDebugHosts), url.host()) !=
             std::end(kRendererDebugHosts);
}

}  // namespace content
