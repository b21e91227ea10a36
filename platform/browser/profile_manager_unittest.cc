/*
 * Checks which profile is picked for regular, incognito-forced, guest and system profiles and for
 * none, then which off-the-record profiles count as incognito.
 */
#include "platform/browser/profile_manager.h"

#include <gtest/gtest.h>

namespace chrome {
namespace {

TEST(ProfileManagerTest, LastUsedProfileGoesOffTheRecordWhereIncognitoIsRequired) {
  Profile regular("/regular");
  Profile forced("/forced");
  forced.GetPrefs()->SetInteger(prefs::kIncognitoModeAvailability, prefs::kIncognitoModeForced);
  Profile guest("/guest", Profile::Type::kGuest);
  Profile system("/system", Profile::Type::kSystem);
  const struct {
    Profile* last_used;
    Profile* expected;
  } kCases[] = {
      {&regular, &regular},
      {&forced, forced.GetPrimaryOTRProfile()},
      {&guest, guest.GetPrimaryOTRProfile()},
      {&system, system.GetPrimaryOTRProfile()},
      {nullptr, nullptr},
  };
  for (const auto& c : kCases) {
    SetLastUsedProfile(c.last_used);
    EXPECT_EQ(GetLastUsedProfileAllowedByPolicy(), c.expected);
  }
  // The profiles are locals, so the global pointer is cleared before they are destroyed.
  SetLastUsedProfile(nullptr);
  EXPECT_TRUE(forced.GetPrimaryOTRProfile()->IsIncognitoProfile());
  // The primary off-the-record profile keeps the guest type, and incognito needs the regular one.
  EXPECT_FALSE(guest.GetPrimaryOTRProfile()->IsIncognitoProfile());
  // Regular by type, but not the primary off-the-record profile.
  EXPECT_FALSE(regular.GetOffTheRecordProfile("devtools")->IsIncognitoProfile());
}

}  // namespace
}  // namespace chrome
