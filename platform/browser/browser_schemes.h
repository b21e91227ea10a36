// The browser's additional URL schemes, which its content client hands to the platform at start.
#ifndef PLATFORM_BROWSER_BROWSER_SCHEMES_H_
#define PLATFORM_BROWSER_BROWSER_SCHEMES_H_

#include "platform/content/content_schemes.h"

namespace chrome {

// The product's entries, appended after all of the browser's own; null adds none.
void SetProductSchemesHook(void (*hook)(content::Schemes*));

// The browser's entries (the standard list gets chrome-extension, isolated-app, chrome-native,
// chrome-search and chrome-distiller, in that order), then the product hook.
void RegisterBrowserSchemes(content::Schemes* schemes);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_BROWSER_SCHEMES_H_
