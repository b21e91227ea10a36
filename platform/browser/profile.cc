/*
 * Builds original profiles and, on demand, their off-the-record companions. The original owns its
 * preferences and its companions, while a companion holds a raw pointer back and must not be used
 * after the original is gone.
 */
#include "platform/browser/profile.h"

Profile::Profile(std::filesystem::path path, Type type)
    : content::BrowserContext(std::move(path), /*off_the_record=*/false),
      type_(type),
      prefs_(std::make_unique<PrefService>()) {
  prefs_->RegisterBooleanPref(prefs::kSafeBrowsingAdvancedProtectionAllowed, true);
  prefs_->RegisterBooleanPref(prefs::kTrackingProtection3pcdEnabled, false);
  prefs_->RegisterIntegerPref(prefs::kIncognitoModeAvailability, 0);
}

// prefs_ stays null here, as GetPrefs forwards to the original. The type is copied, so a guest's
// companion is a guest too.
Profile::Profile(Profile* original, bool is_primary_otr)
    : content::BrowserContext(original->GetPath(), /*off_the_record=*/true),
      type_(original->type_),
      original_(original),
      is_primary_otr_(is_primary_otr) {}

Profile::~Profile() = default;

Profile* Profile::GetPrimaryOTRProfile() {
  // Called on a companion, this still finds the original's one, so companions never nest.
  Profile* original = GetOriginalProfile();
  if (!original->primary_otr_)
    original->primary_otr_.reset(new Profile(original, /*is_primary_otr=*/true));
  return original->primary_otr_.get();
}

Profile* Profile::GetOffTheRecordProfile(const std::string& otr_id) {
  Profile* original = GetOriginalProfile();
  // A new id inserts a null slot, which the reference then fills.
  std::unique_ptr<Profile>& otr = original->other_otrs_[otr_id];
  if (!otr)
    otr.reset(new Profile(original, /*is_primary_otr=*/false));
  return otr.get();
}
