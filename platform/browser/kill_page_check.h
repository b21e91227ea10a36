// The places that refuse URLs which crash, hang, quit or restart the browser or a renderer.
#ifndef PLATFORM_BROWSER_KILL_PAGE_CHECK_H_
#define PLATFORM_BROWSER_KILL_PAGE_CHECK_H_

#include <optional>
#include <string>

#include "platform/url/gurl.h"

namespace chrome {

inline constexpr char kTabsNotAllowedError[] = "I'm sorry. I'm afraid I can't do that.";

// The browser's kill-page test; null refuses nothing.
void SetKillPageTest(bool (*test)(const GURL& url));

// The extension tab API's check before it navigates a tab: the error to report, or nullopt.
std::optional<std::string> CheckTabNavigationUrl(const GURL& url);

// The settings page's start-up page handlers ("validateStartupPage", "addStartupPage",
// "editStartupPage"): a valid URL that is no kill page.
bool IsValidStartupPage(const GURL& url);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_KILL_PAGE_CHECK_H_
