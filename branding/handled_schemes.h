// The sorted tables of the internal scheme: the schemes the browser handles itself and the hosts of
// the pages that crash, hang, quit or restart it.
#ifndef BRANDING_HANDLED_SCHEMES_H_
#define BRANDING_HANDLED_SCHEMES_H_

#include <span>
#include <string_view>

#include "platform/url/gurl.h"

namespace branding {

// Both tables must stay in ascending byte order: lookups are binary searches.
inline constexpr std::string_view kHandledSchemes[17] = {
    "about",
    "blob",
    "chrome",
    "chrome-distiller",
    "chrome-extension",
    "chrome-search",
    "chrome-untrusted",
    "data",
    "devtools",
    "file",
    "filesystem",
    "http",
    "https",
    "isolated-app",
    "velmora",
    "ws",
    "wss",
};
inline constexpr std::string_view kKillPageHosts[6] = {
    "delayeduithreadhang", "inducebrowsercrashforrealz", "memory-exhaust", "quit", "restart",
    "uithreadhang",
};

// Exact, byte-wise binary search over a table in ascending byte order.
bool SortedTableContains(std::span<const std::string_view> table, std::string_view text);

// Exact (case-sensitive); callers pass lower-case schemes.
bool HandledSchemesContains(std::string_view scheme);
bool IsHandledScheme(std::string_view scheme);
// True for an invalid URL; else whether its scheme is handled.
bool IsHandledUrl(const GURL& url);

}  // namespace branding

#endif  // BRANDING_HANDLED_SCHEMES_H_
