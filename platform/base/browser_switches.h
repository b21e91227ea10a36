// Names of the platform's command-line switches that the browser and its start-up read.
#ifndef PLATFORM_BASE_BROWSER_SWITCHES_H_
#define PLATFORM_BASE_BROWSER_SWITCHES_H_

namespace switches {

inline constexpr char kVersion[] = "version";
inline constexpr char kProcessType[] = "type";
inline constexpr char kUserDataDir[] = "user-data-dir";
inline constexpr char kTestType[] = "test-type";
inline constexpr char kDisableComponentExtensionsWithBackgroundPages[] =
    "disable-component-extensions-with-background-pages";
inline constexpr char kEnableHangoutServicesExtensionForTesting[] =
    "enable-hangout-services-extension-for-testing";
inline constexpr char kRestoreLastSession[] = "restore-last-session";
inline constexpr char kUseMockKeychain[] = "use-mock-keychain";

}  // namespace switches

#endif  // PLATFORM_BASE_BROWSER_SWITCHES_H_
