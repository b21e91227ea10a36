// The user agents the browser sends: both formats carry the product word "Velmora" before
// "Safari/537.36" and end with exactly one blank.
#ifndef BRANDING_USER_AGENT_H_
#define BRANDING_USER_AGENT_H_

#include <string>
#include <string_view>

#include "platform/base/feature_list.h"
#include "platform/content/user_agent_override.h"

namespace branding {

inline constexpr char kUserAgentFormat[] =
    "Mozilla/5.0 (%s) AppleWebKit/537.36 (KHTML, like Gecko) %s Velmora Safari/537.36 ";
inline constexpr char kReducedUserAgentFormat[] =
    "Mozilla/5.0 (%s) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/%s.0.0.0 Velmora "
    "Safari/537.36 ";
inline constexpr char kUnifiedPlatform[] = "Macintosh; Intel Mac OS X 10_15_7";
inline constexpr char kTabletPlatform[] = "Linux; Android 9; Chrome tablet";

// The platform's features behind the reduced user agent; both on by default. The first's parameter
// "build_version" (default "0") fills the reduced token's third number; the second applies only
// while its parameter "all_except_legacy_windows_platform" is true (the default).
extern const base::Feature kReduceUserAgentMinorVersion;
extern const base::Feature kReduceUserAgentPlatformOsCpu;

// The enterprise policy on user-agent reduction.
enum class UserAgentReductionState { kDefault = 0, kForceDisabled = 1, kForceEnabled = 2 };

// The user-agent format with "Macintosh; Intel Mac OS X " and the system version as "%d_%d_%d"
// (10_15_7 on any macOS after 10).
std::string BuildUserAgent(std::string_view product);
// The user-agent format with the unified platform text.
std::string BuildUnifiedPlatformUserAgent(std::string_view product);
// The reduced format with the unified platform text; `mobile` changes nothing on this system.
std::string BuildReducedUserAgent(bool mobile, std::string_view major_version);

// "Chrome/129.0.<build_version>.0" when reduction applies, else "Chrome/129.0.6668.1"; prefixed
// with "Headless" under the switch "headless".
std::string GetProductToken(UserAgentReductionState state);
// The browser's user agent for the given policy state.
std::string GetUserAgent(UserAgentReductionState state);

// Headless mode's default user agent.
std::string HeadlessUserAgent();
// The prefetch network context's user agent; an empty major version when there is no delegate.
std::string PrefetchUserAgent(std::string_view delegate_major_version);
// The tablet user agent: tablet platform text, the default token and " Mobile".
std::string TabletUserAgent();

// The tab command "request tablet site". When the tab's current entry already overrides the user
// agent, it only turns that off; otherwise it overrides with the tablet user agent and client
// hints of platform "Android" and form factor "Tablet".
void ToggleRequestTabletSite(content::TabUserAgent* tab);

}  // namespace branding

#endif  // BRANDING_USER_AGENT_H_
