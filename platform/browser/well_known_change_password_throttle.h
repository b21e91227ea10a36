// The platform's throttle for navigations to a site's change-password page. Its lookup of the
// site's change-password address is the platform's and not part of this stand-in.
#ifndef PLATFORM_BROWSER_WELL_KNOWN_CHANGE_PASSWORD_THROTTLE_H_
#define PLATFORM_BROWSER_WELL_KNOWN_CHANGE_PASSWORD_THROTTLE_H_

#include "platform/content/navigation_handle.h"

namespace password_manager {

inline constexpr char kWellKnownChangePasswordPath[] = "/.well-known/change-password";

class WellKnownChangePasswordNavigationThrottle : public content::NavigationThrottle {
 public:
  using content::NavigationThrottle::NavigationThrottle;
};

}  // namespace password_manager

#endif  // PLATFORM_BROWSER_WELL_KNOWN_CHANGE_PASSWORD_THROTTLE_H_
