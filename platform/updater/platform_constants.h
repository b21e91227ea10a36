// Values of the updater platform that the product does not brand. Stand-in values: the hosts are
// reserved names that never resolve.
#ifndef PLATFORM_UPDATER_PLATFORM_CONSTANTS_H_
#define PLATFORM_UPDATER_PLATFORM_CONSTANTS_H_

#include <chrono>

namespace updater {

inline constexpr char kPlatformCrashUploadUrl[] =
    "https://crash.updater-platform.invalid/cr/report";
inline constexpr char kPlatformAppLogoUrl[] = "https://logos.updater-platform.invalid/appLogos/";
// The platform's own app id of the updater.
inline constexpr char kPlatformUpdaterAppId[] = "{44fc7fe2-65ce-487c-93f4-edee46eeaaab}";
// The app id under which the legacy updater is known.
inline constexpr char kLegacyUpdaterAppId[] = "org.chromium.Keystone";

// Delay before the first update check of a run, and how long an idle server stays up.
inline constexpr std::chrono::seconds kPlatformInitialDelay{1};
inline constexpr std::chrono::seconds kPlatformServerKeepAlive{10};

}  // namespace updater

#endif  // PLATFORM_UPDATER_PLATFORM_CONSTANTS_H_
