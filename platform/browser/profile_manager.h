// The profile that was used last, as places without a window of their own pick it.
#ifndef PLATFORM_BROWSER_PROFILE_MANAGER_H_
#define PLATFORM_BROWSER_PROFILE_MANAGER_H_

#include "platform/browser/profile.h"

namespace chrome {

// Null until the embedder names one; the profile must outlive its use here.
void SetLastUsedProfile(Profile* profile);
// The last used profile, or its primary off-the-record profile when it is a guest or system
// profile or when policy forces incognito mode in it. Null when none was named.
Profile* GetLastUsedProfileAllowedByPolicy();

}  // namespace chrome

#endif  // PLATFORM_BROWSER_PROFILE_MANAGER_H_
