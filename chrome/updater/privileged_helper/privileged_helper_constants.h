// The privileged helper's fixed names: its service, its two embedded property lists, the files that
// blessing installs, and what it reads from a browser. The embedded lists are generated from these
// values, so the helper and what the system reads of it cannot disagree.
#ifndef CHROME_UPDATER_PRIVILEGED_HELPER_PRIVILEGED_HELPER_CONSTANTS_H_
#define CHROME_UPDATER_PRIVILEGED_HELPER_PRIVILEGED_HELPER_CONSTANTS_H_

namespace updater::privileged_helper {

// Service name, launchd label and tool file name.
inline constexpr char kPrivilegedHelperName[] = "com.Velmora.Velmora.UpdaterPrivilegedHelper";

// Embedded Info.plist.
inline constexpr char kBundleName[] = "VelmoraUpdaterPrivilegedHelper";
inline constexpr char kBundleInfoDictionaryVersion[] = "6.0";
inline constexpr char kBundlePackageType[] = "APPL";
inline constexpr char kBundleVersion[] = "3.0";
// The browsers that may bless the helper and call it, in this order.
inline constexpr const char* kAuthorizedClientIdentifiers[] = {
    "com.Velmora.Velmora",
    "com.Velmora.Velmora.beta",
    "com.Velmora.Velmora.canary",
    "com.Velmora.Velmora.dev",
};

// Sections of the executable that hold the two lists.
inline constexpr char kInfoPlistSection[] = "__info_plist";
inline constexpr char kLaunchdPlistSection[] = "__launchd_plist";

// Files that blessing installs and the helper removes when it is done.
inline constexpr char kLaunchdJobFile[] =
    "/Library/LaunchDaemons/com.Velmora.Velmora.UpdaterPrivilegedHelper.plist";
inline constexpr char kHelperToolFile[] =
    "/Library/PrivilegedHelperTools/com.Velmora.Velmora.UpdaterPrivilegedHelper";

// Inside the browser's app.
inline constexpr char kBrowserInfoPlist[] = "Contents/Info.plist";
inline constexpr char kUpdaterCopyInBrowser[] =
    "Contents/Frameworks/Velmora Framework.framework/Helpers/VelmoraUpdater.app";
inline constexpr char kUpdaterBundleName[] = "VelmoraUpdater.app";
inline constexpr char kBrandFile[] = "/Library/Velmora/Velmora Brand.plist";

}  // namespace updater::privileged_helper

#endif  // CHROME_UPDATER_PRIVILEGED_HELPER_PRIVILEGED_HELPER_CONSTANTS_H_
