// The New Tab page as the start-up tab rules see it: whether an installed extension overrides it,
// which URLs are the browser's own New Tab page, and which pages can host the privacy prompt.
#ifndef PLATFORM_EXTENSIONS_NEW_TAB_PAGE_OVERRIDE_H_
#define PLATFORM_EXTENSIONS_NEW_TAB_PAGE_OVERRIDE_H_

#include <vector>

#include "platform/base/ref_counted.h"
#include "platform/extensions/extension.h"
#include "platform/url/gurl.h"

namespace extensions {

inline constexpr char kChromeUINewTabURL[] = "chrome://newtab/";
inline constexpr char kChromeUINewTabHost[] = "newtab";
inline constexpr char kChromeUINewTabPageURL[] = "chrome://new-tab-page/";
inline constexpr char kChromeUINewTabPageThirdPartyURL[] = "chrome://new-tab-page-third-party/";

// A profile's enabled extensions, as the extension registry lists them.
using ExtensionList = std::vector<scoped_refptr<Extension>>;

// True when one of the extensions overrides the page "newtab" ("chrome_url_overrides").
bool HasExtensionNewTabPageOverride(const ExtensionList& enabled_extensions);

// True when `url` has the origin of chrome://new-tab-page/ or chrome://new-tab-page-third-party/.
bool IsDefaultNewTabPageUrl(const GURL& url);

// True for about:blank and for the settings, history and New Tab pages.
bool IsPrivacyPromptSuitableUrl(const GURL& url);

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_NEW_TAB_PAGE_OVERRIDE_H_
