// The parts of the browser's Safe Browsing service that the download commands ask about.
#ifndef PLATFORM_BROWSER_SAFE_BROWSING_SERVICE_H_
#define PLATFORM_BROWSER_SAFE_BROWSING_SERVICE_H_

namespace safe_browsing {

inline constexpr char kSwitchTreatUserAsAdvancedProtection[] =
    "safe-browsing-treat-user-as-advanced-protection";

// Whether the browser has its download protection service; it has one unless a test says not.
bool HasDownloadProtectionService();
void SetHasDownloadProtectionServiceForTesting(bool has_service);

}  // namespace safe_browsing

#endif  // PLATFORM_BROWSER_SAFE_BROWSING_SERVICE_H_
