// chrome::Navigate, the browser's entry point for opening a URL in a tab.
#ifndef PLATFORM_BROWSER_BROWSER_NAVIGATOR_H_
#define PLATFORM_BROWSER_BROWSER_NAVIGATOR_H_

#include "platform/content/open_url_params.h"
#include "platform/content/page_transition.h"
#include "platform/content/web_contents.h"
#include "platform/content/window_open_disposition.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

class Browser;

namespace chrome {

struct NavigateParams {
  enum WindowAction { NO_ACTION, SHOW_WINDOW };

  NavigateParams() = default;
  NavigateParams(Browser* browser, const GURL& url, ui::PageTransition transition);
  NavigateParams(content::BrowserContext* profile, const GURL& url, ui::PageTransition transition);

  GURL url;
  content::BrowserContext* initiating_profile = nullptr;
  // The window to open in; null lets Navigate pick the profile's tabbed window or make one.
  Browser* browser = nullptr;
  WindowOpenDisposition disposition = WindowOpenDisposition::CURRENT_TAB;
  ui::PageTransition transition = ui::PAGE_TRANSITION_LINK;
  content::Referrer referrer;
  bool is_renderer_initiated = false;
  bool user_gesture = true;
  WindowAction window_action = NO_ACTION;
  // A new tab takes the active tab as its opener.
  bool inherit_opener = false;
  bool profile_shutting_down = false;

  // Filled by Navigate.
  bool navigated = false;
  bool is_new_tab_page = false;
  GURL loaded_url;   // what the tab loads, after the URL handler's rewrites
  GURL virtual_url;  // what the tab shows as its address
  content::WebContents* navigated_or_inserted_contents = nullptr;
};

// The product's first step on the navigation URL, before any other; null leaves it.
void SetNavigationUrlHook(void (*hook)(GURL* url));

// Drops a navigation for a profile that is shutting down; otherwise records the request, runs the
// hook on `params->url`, then the new-tab-page check, loads through the browser URL handler and
// puts the page where the disposition says (PlaceNavigation).
void Navigate(NavigateParams* params);

// The placing half of Navigate, without recording, for a window that a tab handed a request it
// already recorded: in `params->browser` (or the profile's tabbed window, made and shown when there
// is none) by the disposition; the current tab, a singleton tab (the tab showing the same URL, else
// a new one), a foreground or background tab, or a new window. Saving to disk opens nothing.
void PlaceNavigation(NavigateParams* params);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_BROWSER_NAVIGATOR_H_
