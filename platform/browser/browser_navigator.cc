#include "platform/browser/browser_navigator.h"

#include "platform/content/browser_url_handler.h"

namespace chrome {
namespace {

void (*g_navigation_url_hook)(GURL*) = nullptr;

constexpr char kChromeUINewTabURL[] = "chrome://newtab/";

}  // namespace

void SetNavigationUrlHook(void (*hook)(GURL* url)) {
  g_navigation_url_hook = hook;
}

void Navigate(NavigateParams* params) {
  if (params->profile_shutting_down)
    return;
  if (g_navigation_url_hook)
    g_navigation_url_hook(&params->url);

  params->is_new_tab_page = params->url == GURL(kChromeUINewTabURL);

  const content::BrowserURLHandler* handler = content::BrowserURLHandler::GetInstance();
  params->loaded_url = params->url;
  bool reverse_on_redirect = false;
  handler->RewriteURLIfNecessary(&params->loaded_url, params->initiating_profile,
                                 &reverse_on_redirect);
  params->virtual_url = params->loaded_url;
  if (reverse_on_redirect)
    handler->ReverseURLRewrite(&params->virtual_url, params->url, params->initiating_profile);
  params->navigated = true;
}

}  // namespace chrome
