/*
 * Chooses the tabs for three start-up situations: initial-preferences URLs on a first run, the
 * ordinary start page, and a host for the privacy prompt. An empty list means there is nothing to
 * add. The privacy choice also depends on whether an extension overrides the New Tab page and on
 * which URL serves that page.
 */
#include "browser_additions/startup_tabs.h"

#include "platform/prefs/session_startup_pref.h"
#include "platform/url/url_constants.h"

namespace velmora {
namespace {

constexpr char kNewTabPageHost[] = "new_tab_page";

StartupTabs WelcomeTab() {
  return {StartupTab{GURL(kWelcomePageUrl)}};
}

bool BrowserNewTabPageInUse(const extensions::ExtensionList& enabled_extensions,
                            const GURL& new_tab_page_url) {
  return !extensions::HasExtensionNewTabPageOverride(enabled_extensions) &&
         extensions::IsDefaultNewTabPageUrl(new_tab_page_url);
}

}  // namespace

StartupTabs FirstRunStartupTabs(bool is_first_run,
                                const std::vector<GURL>& initial_preference_urls) {
  StartupTabs tabs;
  if (!is_first_run)
    return tabs;
  for (const GURL& url : initial_preference_urls) {
    if (url.host() == kNewTabPageHost)
      tabs.push_back(StartupTab{GURL(kWelcomePageUrl)});
    else
      tabs.push_back(StartupTab{url});
  }
  return tabs;
}

StartupTabs StartPageTabs(const base::CommandLine& command_line,
                          const PrefService& profile_prefs,
                          const PrefService* local_state) {
  const SessionStartupPref pref = GetSessionStartupPref(command_line, profile_prefs, local_state);
  if (pref.type == SessionStartupPref::LAST || pref.type == SessionStartupPref::LAST_AND_URLS)
    return {};
  return WelcomeTab();
}

StartupTabs PrivacyPromptTabs(const extensions::ExtensionList& enabled_extensions,
                              const GURL& new_tab_page_url,
                              const StartupTabs& tabs) {
  for (const StartupTab& tab : tabs) {
    // This host is settled here and never reaches the suitability check below: while the page is
    // overridden, the tab counts as unsuitable and the search goes on with the next one.
    if (tab.url.host() == extensions::kChromeUINewTabHost) {
      if (BrowserNewTabPageInUse(enabled_extensions, new_tab_page_url))
        return {};
    } else if (extensions::IsPrivacyPromptSuitableUrl(tab.url)) {
      return {};
    }
  }
  if (BrowserNewTabPageInUse(enabled_extensions, new_tab_page_url))
    return WelcomeTab();
  return {StartupTab{GURL(url::kAboutBlankURL)}};
}

}  // namespace velmora
