// The browser's values in its preference domain (the base bundle identifier) and the policy
// providers that read its managed preferences.
#ifndef BRANDING_APP_PREFERENCES_H_
#define BRANDING_APP_PREFERENCES_H_

#include <filesystem>

#include "platform/policy/policy_provider.h"

namespace branding {

inline constexpr char kUserDataDirKey[] = "UserDataDir";
inline constexpr char kLastRunAppBundlePathKey[] = "LastRunAppBundlePath";

// Run after the "user-data-dir" switch is read and before the user data directory is fixed: when
// the domain's "UserDataDir" is forced (managed) and a string, replaces *user_data_dir with it,
// path variables expanded. Otherwise leaves it as it was.
void ForcedUserDataDir(std::filesystem::path* user_data_dir);

// Sets the domain's "LastRunAppBundlePath" to the app bundle that encloses the framework
// (VersionedFrameworkPath with five components removed), without synchronising: the preference
// store writes it at the latest when the process exits. Nothing is set when the framework path is
// unknown. May block.
void RecordLastRunAppBundlePath();

// Add the managed-preferences provider of the domain, with the managed policy file, to
// `connector`; the browser's builder then adds the platform's other providers after it.
void CreateManagedPreferencesProvider(policy::PolicyConnector* connector);
void CreateHeadlessManagedPreferencesProvider(policy::PolicyConnector* connector);

}  // namespace branding

#endif  // BRANDING_APP_PREFERENCES_H_
