// The privileged helper's one request: install the system-wide updater from the updater copy
// inside a browser app, register the browser with the Keystone-compatibility ticket store, and give
// the browser to root.
#ifndef CHROME_UPDATER_PRIVILEGED_HELPER_SETUP_SYSTEM_UPDATER_H_
#define CHROME_UPDATER_PRIVILEGED_HELPER_SETUP_SYSTEM_UPDATER_H_

#include <filesystem>
#include <string>
#include <string_view>

namespace updater::privileged_helper {

// Results of the request; a positive result is the exit code of the install run or of ksadmin.
inline constexpr int kSetupSuccess = 0;
inline constexpr int kSetupInstallNotStarted = -1;
inline constexpr int kSetupOwnershipFailed = -2;
inline constexpr int kSetupModeFailed = -3;
inline constexpr int kSetupNoTemporaryFolder = -4;
inline constexpr int kSetupCopyFailed = -5;
inline constexpr int kSetupSignatureInvalid = -6;
inline constexpr int kSetupProductInfoMissing = -7;
inline constexpr int kSetupKsadminNotStarted = -8;

// The switch value the helper's install run passes with --vmodule.
inline constexpr char kVmoduleValue[] = "*/components/update_client/*=2,*/chrome/updater/*=2";

// The requirement an updater copy must satisfy: anchored, one of the updater's identifiers, and
// signed by the product's team.
std::string UpdaterBundleRequirement();

// Whether the code at `path` satisfies UpdaterBundleRequirement, nested code included.
bool VerifyUpdaterBundleSignature(const std::filesystem::path& path);

// Whether `product_id` is one of the browsers the helper serves.
bool IsAuthorizedProductId(std::string_view product_id);

// The whole request for the browser app at `browser`: the steps of
// InstallSystemUpdaterAndRegisterBrowser, then the browser given to root with mode 0775. A browser
// path that is not a real .app folder gets kSetupProductInfoMissing, as its Info.plist cannot be
// read. The temporary copy is removed whatever the result.
int SetupSystemUpdater(const std::filesystem::path& browser);

// The account SetupSystemUpdater gives the browser to ("root"), for tests that cannot use root.
class ScopedOwnerAccountForTesting {
 public:
  explicit ScopedOwnerAccountForTesting(std::string account);
  ~ScopedOwnerAccountForTesting();
  ScopedOwnerAccountForTesting(const ScopedOwnerAccountForTesting&) = delete;
  ScopedOwnerAccountForTesting& operator=(const ScopedOwnerAccountForTesting&) = delete;

 private:
  std::string previous_;
};

}  // namespace updater::privileged_helper

#endif  // CHROME_UPDATER_PRIVILEGED_HELPER_SETUP_SYSTEM_UPDATER_H_
