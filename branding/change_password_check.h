// Which navigations to a site's change-password page get the platform's throttle: those the
// browser's own user interface started.
#ifndef BRANDING_CHANGE_PASSWORD_CHECK_H_
#define BRANDING_CHANGE_PASSWORD_CHECK_H_

#include <memory>

#include "platform/content/navigation_handle.h"

namespace branding {

// The throttle, created only when every step holds: a regular or incognito profile; an outermost
// main frame; an http(s) URL whose path, less one trailing "/", is exactly
// "/.well-known/change-password"; and a transition from the browser's API, or a link whose
// initiator is chrome://settings, chrome://password-manager or the password-manager site. Null
// otherwise. `handle` must outlive the throttle.
std::unique_ptr<content::NavigationThrottle> MaybeCreateChangePasswordThrottle(
    content::NavigationHandle* handle);

}  // namespace branding

#endif  // BRANDING_CHANGE_PASSWORD_CHECK_H_
