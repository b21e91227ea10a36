// The browser's identity constants. All ASCII; case matters.
#ifndef BRANDING_PRODUCT_IDENTITY_H_
#define BRANDING_PRODUCT_IDENTITY_H_

#include <velmora/product_settings.h>

namespace branding {

inline constexpr char kProductName[] = "Velmora";
inline constexpr char kProductNameLowerCase[] = "velmora";
inline constexpr char kVersion[] = "129.0.6668.1";
inline constexpr int kMajorVersion = 129;
inline constexpr char kOperatingSystemType[] = "Mac OS X";
inline constexpr char kOfficialBuildText[] = " (Official) ";

inline constexpr char kDefaultBundleIdentifier[] = "com.Velmora.Velmora";
inline constexpr char kFrameworkSigningIdentifier[] = "com.Velmora.Velmora.framework";
inline constexpr char kFrameworkFolderName[] = "Velmora Framework.framework";
inline constexpr char kFrameworkExecutableName[] = "Velmora Framework";
inline constexpr char kVersionsFolderName[] = "Versions";
inline constexpr char kHelpersFolderName[] = "Helpers";
inline constexpr char kHelperExecutableName[] = "Velmora Helper";
// Relative to the Helpers folder.
inline constexpr char kHelperExecutablePath[] = "Velmora Helper.app/Contents/MacOS/Velmora Helper";
// Info.plist key of the enclosing app bundle that names the product directory.
inline constexpr char kProductDirectoryKey[] = "CrProductDirName";
// Put before each shortcut's arguments in the profile-reset feedback report.
inline constexpr char16_t kResetReportProgramText[] = u"Velmora.exe ";

// Product web pages: https, scheme and host only, no trailing slash; chosen per build.
inline constexpr const char* kHelpCenterUrl = velmora::settings::kHelpCenterUrl;
inline constexpr const char* kAccountSignInUrl = velmora::settings::kAccountSignInUrl;
inline constexpr const char* kAccountManagementUrl = velmora::settings::kAccountManagementUrl;
inline constexpr const char* kPasswordManagerUrl = velmora::settings::kPasswordManagerUrl;
inline constexpr const char* kActivityUrl = velmora::settings::kActivityUrl;
inline constexpr const char* kHomePageUrl = velmora::settings::kHomePageUrl;

// This browser has no release channel.
inline constexpr char kChannelName[] = "";
inline constexpr bool IsExtendedStableChannel() {
  return false;
}

}  // namespace branding

#endif  // BRANDING_PRODUCT_IDENTITY_H_
