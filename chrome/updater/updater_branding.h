// The updater's identity constants. Other programs (the launcher, the privileged helper, the
// browser) spell some of these as literals, so the values must not change.
#ifndef CHROME_UPDATER_UPDATER_BRANDING_H_
#define CHROME_UPDATER_UPDATER_BRANDING_H_

#include <chrono>

namespace updater {

// Folder name under Library and Application Support.
inline constexpr char kCompanyShortName[] = "Velmora";
// App bundle base name, executable name and install folder leaf.
inline constexpr char kProductFullName[] = "VelmoraUpdater";
// Put between the product name and ".app", or at the end of the executable name.
inline constexpr char kExecutableSuffix[] = "";
// Bundle identifier of VelmoraUpdater.app and of the launcher.
inline constexpr char kMacBundleIdentifierString[] = "com.Velmora.VelmoraUpdater";
// The browser's default bundle identifier; also the preference domain of the enrollment values.
inline constexpr char kBrowserBundleIdentifier[] = "com.Velmora.Velmora";
// Name of the Keystone-compatibility folder and shim bundle.
inline constexpr char kKeystoneName[] = "VelmoraSoftwareUpdate";
inline constexpr char kUpdaterVersion[] = "129.0.6668.1";
// Hands the user's usage-statistics choice to the updater and from it to app installers; only "1"
// is consent.
inline constexpr char kUsageStatsEnvironmentVariable[] = "VELMORA_USAGE_STATS_ENABLED";

// Lock kinds handed to SystemLockName, with the timeouts their holders wait.
inline constexpr char kSetupLockKind[] = "{6ddbf5d4-a274-49b4-bd32-31dc782cc911}.129.0.6668.1";
inline constexpr std::chrono::milliseconds kSetupLockTimeout = std::chrono::seconds(5);
inline constexpr char kPrefsLockKind[] = "{764e0958-587b-41aa-a3af-aff426181971}";
inline constexpr std::chrono::milliseconds kPrefsLockTimeout = std::chrono::seconds(120);

}  // namespace updater

#endif  // CHROME_UPDATER_UPDATER_BRANDING_H_
