// chrome::Navigate, the browser's entry point for opening a URL in a tab.
#ifndef PLATFORM_BROWSER_BROWSER_NAVIGATOR_H_
#define PLATFORM_BROWSER_BROWSER_NAVIGATOR_H_

#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace chrome {

struct NavigateParams {
  GURL url;
  content::BrowserContext* initiating_profile = nullptr;
  bool profile_shutting_down = false;

  // Filled by Navigate.
  bool navigated = false;
  bool is_new_tab_page = false;
  GURL loaded_url;   // what the tab loads, after the URL handler's rewrites
  GURL virtual_url;  // what the tab shows as its address
};

// The product's first step on the navigation URL, before any other; null leaves it.
void SetNavigationUrlHook(void (*hook)(GURL* url));

// Drops a navigation for a profile that is shutting down; otherwise runs the hook on
// `params->url`, then the new-tab-page check, then loads through the browser URL handler.
void Navigate(NavigateParams* params);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_BROWSER_NAVIGATOR_H_
