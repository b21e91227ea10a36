/*
 * Decides whether a navigation gets the change-password throttle, testing the profile first, then
 * the frame and URL, then how the navigation began. The two helpers are plain predicates over the
 * URL and the initiator, and nothing is kept between calls. The first test that fails ends the
 * decision with null.
 */
#include "branding/change_password_check.h"

#include <string_view>

#include "branding/product_web_pages.h"
#include "platform/browser/profile.h"
#include "platform/browser/well_known_change_password_throttle.h"
#include "platform/url/url_constants.h"

namespace branding {
namespace {

constexpr char kChromeUISettingsURL[] = "chrome://settings/";
constexpr char kChromeUIPasswordManagerURL[] = "chrome://password-manager";

bool IsChangePasswordUrl(const GURL& url) {
  if (!url.is_valid() || !(url.SchemeIs(url::kHttpScheme) || url.SchemeIs(url::kHttpsScheme)))
    return false;
  std::string_view path = url.path();
  if (path.empty())
    return false;
  // Only one slash goes, so a path ending in "//" keeps one and fails the exact comparison.
  if (path.ends_with('/'))
    path.remove_suffix(1);
  return path == password_manager::kWellKnownChangePasswordPath;
}

bool IsBrowserOwnInitiator(const url::Origin& initiator) {
  for (const GURL& own : {GURL(kChromeUISettingsURL), GURL(kChromeUIPasswordManagerURL),
                          ParsedAddress(ProductWebPage::kPasswordManager)}) {
    if (initiator.IsSameOriginWith(own))
      return true;
  }
  return false;
}

}  // namespace

std::unique_ptr<content::NavigationThrottle> MaybeCreateChangePasswordThrottle(
    content::NavigationHandle* handle) {
  Profile* profile = Profile::FromBrowserContext(handle->browser_context);
  if (!profile || !(profile->IsRegularProfile() || profile->IsIncognitoProfile()))
    return nullptr;
  if (!handle->IsInOutermostMainFrame() || !IsChangePasswordUrl(handle->url))
    return nullptr;
  // A qualifier bit beside the core type, hence the mask; once set, neither core type nor
  // initiator matters.
  const bool from_api = handle->transition & ui::PAGE_TRANSITION_FROM_API;
  if (!from_api) {
    if (!ui::PageTransitionCoreTypeIs(handle->transition, ui::PAGE_TRANSITION_LINK))
      return nullptr;
    // A missing initiator becomes an opaque origin, which matches none of the three pages.
    if (!IsBrowserOwnInitiator(handle->initiator_origin.value_or(url::Origin())))
      return nullptr;
  }
  return std::make_unique<password_manager::WellKnownChangePasswordNavigationThrottle>(handle);
}

}  // namespace branding
