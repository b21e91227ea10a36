// The location bar's text for a URL.
#ifndef PLATFORM_BROWSER_LOCATION_BAR_MODEL_H_
#define PLATFORM_BROWSER_LOCATION_BAR_MODEL_H_

#include <string>

#include "platform/url/gurl.h"

namespace chrome {

// The URL formatter's text: the URL's canonical text, without the trailing slash of a bare host
// ("chrome://settings/" gives "chrome://settings").
std::u16string FormatUrl(const GURL& url);

// The text reduced to what still means the same URL when typed again; this formatter leaves
// nothing out beyond FormatUrl, so the text stays as it is.
std::u16string FormatWithEquivalentMeaning(const GURL& url, const std::u16string& formatted_url);

// The delegate's step from the formatted text to the shown text; null uses
// FormatWithEquivalentMeaning.
using FormattedStringHook = std::u16string (*)(const GURL& url,
                                               const std::u16string& formatted_url);
void SetFormattedStringHook(FormattedStringHook hook);

// What the location bar shows for `url`.
std::u16string GetLocationBarText(const GURL& url);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_LOCATION_BAR_MODEL_H_
