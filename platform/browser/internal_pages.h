// The browser's internal pages: the hosts of its chrome: pages as the internal-URLs list shows
// them.
#ifndef PLATFORM_BROWSER_INTERNAL_PAGES_H_
#define PLATFORM_BROWSER_INTERNAL_PAGES_H_

#include <string_view>

namespace chrome {

struct InternalPage {
  std::string_view scheme;  // "chrome" or "chrome-untrusted"
  std::string_view host;
  bool linked;  // some pages need arguments and are listed without a link
};

// Sorted by host.
inline constexpr InternalPage kInternalPages[] = {
    {"chrome", "about", true},
    {"chrome", "accessibility", true},
    {"chrome", "bookmarks", true},
    {"chrome", "chrome-urls", true},
    {"chrome", "components", true},
    {"chrome", "credits", true},
    {"chrome", "downloads", true},
    {"chrome", "extensions", true},
    {"chrome", "flags", true},
    {"chrome", "gpu", true},
    {"chrome", "history", true},
    {"chrome", "internals", true},
    {"chrome", "net-internals", true},
    {"chrome", "newtab", true},
    {"chrome", "policy", true},
    {"chrome", "print", false},
    {"chrome-untrusted", "print", false},
    {"chrome", "settings", true},
    {"chrome", "sync-internals", true},
    {"chrome-untrusted", "terminal", false},
    {"chrome", "terms", true},
    {"chrome", "version", true},
};

// Paths of the pages under chrome://internals/.
inline constexpr std::string_view kInternalsPaths[] = {"media", "query-tiles", "session-service"};

// The debugging pages, listed without links since opening one crashes, hangs or quits something.
inline constexpr std::string_view kDebugPageUrls[] = {
    "chrome://badcastcrash/",
    "chrome://inducebrowsercrashforrealz/",
    "chrome://crash/",
    "chrome://crashdump/",
    "chrome://kill/",
    "chrome://hang/",
    "chrome://shorthang/",
    "chrome://gpuclean/",
    "chrome://gpucrash/",
    "chrome://gpuhang/",
    "chrome://memory-exhaust/",
    "chrome://memory-pressure-critical/",
    "chrome://memory-pressure-moderate/",
    "chrome://quit/",
    "chrome://restart/",
};

}  // namespace chrome

#endif  // PLATFORM_BROWSER_INTERNAL_PAGES_H_
