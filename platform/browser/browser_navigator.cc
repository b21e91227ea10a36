/*
 * Opens a URL in a browser window in two stages. Navigate records the request, lets the product's
 * hook change the URL, works out the loaded and shown addresses through the URL handler, and
 * passes on to PlaceNavigation, which picks a window and a tab by the disposition. Both work on
 * one NavigateParams, whose later fields carry results from stage to stage and back to the caller.
 * PlaceNavigation can also run alone, and then loads the URL as given.
 */
#include "platform/browser/browser_navigator.h"

#include "platform/browser/browser.h"
#include "platform/content/browser_url_handler.h"
#include "platform/content/navigation_recorder.h"

namespace chrome {
namespace {

void (*g_navigation_url_hook)(GURL*) = nullptr;

constexpr char kChromeUINewTabURL[] = "chrome://newtab/";

void Record(const NavigateParams& params) {
  content::RecordedNavigation record;
  record.url = params.url;
  record.disposition = params.disposition;
  record.transition = params.transition;
  // Window ids start at 1, so 0 records that no window was named.
  record.window_id = params.browser ? params.browser->id() : 0;
  record.profile = params.browser ? params.browser->profile() : params.initiating_profile;
  record.is_renderer_initiated = params.is_renderer_initiated;
  record.has_referrer = !params.referrer.url.is_empty();
  record.user_gesture = params.user_gesture;
  record.show_window = params.window_action == NavigateParams::SHOW_WINDOW;
  record.inherit_opener = params.inherit_opener;
  content::RecordNavigation(record);
}

}  // namespace

NavigateParams::NavigateParams(Browser* browser, const GURL& url, ui::PageTransition transition)
    : url(url),
      initiating_profile(browser ? browser->profile() : nullptr),
      browser(browser),
      transition(transition) {}

NavigateParams::NavigateParams(content::BrowserContext* profile,
                               const GURL& url,
                               ui::PageTransition transition)
    : url(url), initiating_profile(profile), transition(transition) {}

void SetNavigationUrlHook(void (*hook)(GURL* url)) {
  g_navigation_url_hook = hook;
}

void Navigate(NavigateParams* params) {
  // Returns before anything is recorded, and the result fields are left untouched.
  if (params->profile_shutting_down)
    return;
  // Runs before the hook, so the record holds the URL as requested, not as changed.
  Record(*params);
  if (g_navigation_url_hook)
    g_navigation_url_hook(&params->url);

  // Compares the URL after the hook but before the handler's rewrites.
  params->is_new_tab_page = params->url == GURL(kChromeUINewTabURL);

  const content::BrowserURLHandler* handler = content::BrowserURLHandler::GetInstance();
  params->loaded_url = params->url;
  bool reverse_on_redirect = false;
  handler->RewriteURLIfNecessary(&params->loaded_url, params->initiating_profile,
                                 &reverse_on_redirect);
  // The shown address equals the loaded one unless the handler asks for a reversal, which starts
  // from the loaded address and is also given params->url.
  params->virtual_url = params->loaded_url;
  if (reverse_on_redirect)
    handler->ReverseURLRewrite(&params->virtual_url, params->url, params->initiating_profile);
  params->navigated = true;
  PlaceNavigation(params);
}

void PlaceNavigation(NavigateParams* params) {
  const GURL& url = params->loaded_url.is_empty() ? params->url : params->loaded_url;
  Browser* browser = params->browser;
  if (!browser) {
    // With neither window nor profile there is nowhere to open the page, so the result is left
    // untouched.
    if (!params->initiating_profile)
      return;
    browser = FindTabbedBrowser(params->initiating_profile);
    if (!browser) {
      browser = Browser::Create(params->initiating_profile);
      browser->Show();
    }
    params->browser = browser;
  }
  // Taken before the switch, since adding a foreground tab changes which tab is active.
  content::WebContents* opener = params->inherit_opener ? browser->GetActiveWebContents() : nullptr;
  content::WebContents* contents = nullptr;
  switch (params->disposition) {
    case WindowOpenDisposition::CURRENT_TAB:
      contents = browser->GetActiveWebContents();
      if (contents)
        contents->LoadURL(url);
      else
        contents = browser->AddTab(url, /*foreground=*/true, nullptr);
      break;
    case WindowOpenDisposition::SINGLETON_TAB:
      // The first tab whose last committed URL equals the address to load wins; stopping once
      // contents is set keeps a later duplicate from being activated.
      for (int i = 0; i < browser->tab_count() && !contents; ++i) {
        if (browser->GetWebContentsAt(i)->GetLastCommittedURL() == url) {
          browser->ActivateTabAt(i);
          contents = browser->GetWebContentsAt(i);
        }
      }
      if (!contents)
        contents = browser->AddTab(url, /*foreground=*/true, opener);
      break;
    case WindowOpenDisposition::NEW_FOREGROUND_TAB:
    case WindowOpenDisposition::NEW_BACKGROUND_TAB:
      contents = browser->AddTab(
          url, params->disposition == WindowOpenDisposition::NEW_FOREGROUND_TAB, opener);
      break;
    case WindowOpenDisposition::NEW_POPUP:
    case WindowOpenDisposition::NEW_WINDOW:
      // The new window takes the profile of the one it came from. Only the local pointer moves to
      // it; params->browser still names the old window.
      browser = Browser::Create(browser->profile(),
                                params->disposition == WindowOpenDisposition::NEW_POPUP
                                    ? Browser::Type::kPopup
                                    : Browser::Type::kNormal);
      contents = browser->AddTab(url, /*foreground=*/true, nullptr);
      browser->Show();
      break;
    // Nothing opens and contents stays null, yet SHOW_WINDOW below still applies.
    case WindowOpenDisposition::UNKNOWN:
    case WindowOpenDisposition::SAVE_TO_DISK:
    case WindowOpenDisposition::IGNORE_ACTION:
      break;
  }
  if (params->window_action == NavigateParams::SHOW_WINDOW)
    browser->Show();
  params->navigated_or_inserted_contents = contents;
}

}  // namespace chrome
