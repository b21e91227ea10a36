/*
 * Keeps one unowned pointer to the last used profile and applies the off-the-record rule at each
 * lookup, so a changed policy preference takes effect on the next call.
 */
#include "platform/browser/profile_manager.h"

namespace chrome {
namespace {

Profile* g_last_used_profile = nullptr;

}  // namespace

void SetLastUsedProfile(Profile* profile) {
  g_last_used_profile = profile;
}

Profile* GetLastUsedProfileAllowedByPolicy() {
  Profile* profile = g_last_used_profile;
  if (!profile)
    return nullptr;
  if (profile->IsGuestSession() || profile->IsSystemProfile() ||
      profile->GetPrefs()->GetInteger(prefs::kIncognitoModeAvailability) ==
          prefs::kIncognitoModeForced) {
    // May create the profile on first use.
    return profile->GetPrimaryOTRProfile();
  }
  return profile;
}

}  // namespace chrome
