// Start-up tab rules that open the `tavron` welcome page where the New Tab page would open.
#ifndef BROWSER_ADDITIONS_STARTUP_TABS_H_
#define BROWSER_ADDITIONS_STARTUP_TABS_H_

#include <vector>

#include "platform/base/command_line.h"
#include "platform/extensions/new_tab_page_override.h"
#include "platform/prefs/pref_service.h"
#include "platform/url/gurl.h"

namespace velmora {

inline constexpr char kWelcomePageUrl[] =
    "chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/tavron/index.html#/welcome";

struct StartupTab {
  enum class Type { kNormal, kPinned };
  GURL url;
  Type type = Type::kNormal;
  friend bool operator==(const StartupTab&, const StartupTab&) = default;
};
using StartupTabs = std::vector<StartupTab>;

// On the first run, one tab per initial-preferences URL in order, the welcome page for a URL whose
// host is exactly "new_tab_page"; nothing on later runs.
StartupTabs FirstRunStartupTabs(bool is_first_run,
                                const std::vector<GURL>& initial_preference_urls);

// The welcome page, unless the profile restores its last session (LAST or LAST_AND_URLS).
// `local_state` may be null.
StartupTabs StartPageTabs(const base::CommandLine& command_line,
                          const PrefService& profile_prefs,
                          const PrefService* local_state);

// A tab for the privacy prompt when none of `tabs` can host it: the welcome page while the
// browser's own New Tab page is in use, else about:blank. Empty when one of `tabs` can host it.
StartupTabs PrivacyPromptTabs(const extensions::ExtensionList& enabled_extensions,
                              const GURL& new_tab_page_url,
                              const StartupTabs& tabs);

}  // namespace velmora

#endif  // BROWSER_ADDITIONS_STARTUP_TABS_H_
