// Platform features that choose between the texts of the product's pages.
#ifndef PLATFORM_BROWSER_BROWSER_FEATURES_H_
#define PLATFORM_BROWSER_BROWSER_FEATURES_H_

#include "platform/base/feature_list.h"

namespace features {

// The tracking-protection mode that blocks third-party cookies.
inline constexpr base::Feature kTrackingProtection3pcd{"TrackingProtection3pcd",
                                                       base::FEATURE_DISABLED_BY_DEFAULT};
// The updated wording of the sign-out explanation of a managed profile.
inline constexpr base::Feature kManagedProfileSignoutExplanationUpdate{
    "ManagedProfileSignoutExplanationUpdate", base::FEATURE_DISABLED_BY_DEFAULT};

}  // namespace features

#endif  // PLATFORM_BROWSER_BROWSER_FEATURES_H_
