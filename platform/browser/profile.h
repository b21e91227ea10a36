// A browser profile: its preferences, its kind (regular, guest, system; original or
// off-the-record) and the account facts the product's pages read.
#ifndef PLATFORM_BROWSER_PROFILE_H_
#define PLATFORM_BROWSER_PROFILE_H_

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/keyed_service/browser_context.h"
#include "platform/prefs/pref_service.h"

class Profile : public content::BrowserContext {
 public:
  enum class Type { kRegular, kGuest, kSystem };

  // An original profile with its preferences in memory and the platform's defaults registered.
  explicit Profile(std::filesystem::path path, Type type = Type::kRegular);
  ~Profile() override;

  // Null for null, and for a context that is not a browser profile (the shell's own).
  static Profile* FromBrowserContext(content::BrowserContext* context) {
    return dynamic_cast<Profile*>(context);
  }

  // Off-the-record profiles share their original's preferences.
  PrefService* GetPrefs() { return original_ ? original_->GetPrefs() : prefs_.get(); }

  bool IsRegularProfile() const { return type_ == Type::kRegular && !IsOffTheRecord(); }
  // The primary off-the-record profile of a regular profile.
  bool IsIncognitoProfile() const { return type_ == Type::kRegular && is_primary_otr_; }
  bool IsGuestSession() const { return type_ == Type::kGuest; }
  bool IsSystemProfile() const { return type_ == Type::kSystem; }

  Profile* GetOriginalProfile() { return original_ ? original_ : this; }
  // Made on first use and owned by the original profile.
  Profile* GetPrimaryOTRProfile();
  // Another off-the-record profile of the original (neither incognito nor guest).
  Profile* GetOffTheRecordProfile(const std::string& otr_id);

  // The signed-in primary account's e-mail address; empty when nobody is signed in.
  const std::string& primary_account_email() const { return GetOriginal().primary_account_email_; }
  void set_primary_account_email(std::string email) {
    GetOriginalProfile()->primary_account_email_ = std::move(email);
  }
  // What the advanced-protection status service reports for the signed-in account.
  bool IsUnderAdvancedProtection() const { return GetOriginal().under_advanced_protection_; }
  void SetUnderAdvancedProtectionForTesting(bool value) {
    GetOriginalProfile()->under_advanced_protection_ = value;
  }

 private:
  Profile(Profile* original, bool is_primary_otr);
  const Profile& GetOriginal() const { return original_ ? *original_ : *this; }

  const Type type_;
  Profile* const original_ = nullptr;
  const bool is_primary_otr_ = false;
  std::unique_ptr<PrefService> prefs_;
  std::unique_ptr<Profile> primary_otr_;
  std::map<std::string, std::unique_ptr<Profile>> other_otrs_;
  std::string primary_account_email_;
  bool under_advanced_protection_ = false;
};

namespace prefs {

inline constexpr char kSafeBrowsingAdvancedProtectionAllowed[] =
    "safebrowsing.advanced_protection_allowed";
inline constexpr char kTrackingProtection3pcdEnabled[] =
    "tracking_protection.tracking_protection_3pcd_enabled";
// 0 incognito available, 1 disabled, 2 forced.
inline constexpr char kIncognitoModeAvailability[] = "incognito.mode_availability";
inline constexpr int kIncognitoModeForced = 2;

}  // namespace prefs

#endif  // PLATFORM_BROWSER_PROFILE_H_
