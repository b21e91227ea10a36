/*
 * Carries out the set-up request in a fixed order: it opens the browser folder, reads its product
 * id and version, copies the updater out, checks the copy's signature, runs the copy's installer
 * and ksadmin, and only then changes the browser's owner and mode. The signature is checked on the
 * temporary copy, and both programs are started from that copy, not from the browser. A failing
 * step ends the request with its own result, so later steps don't run. The account that receives
 * the browser is shared state behind a lock, which tests replace for a while.
 */
#include "chrome/updater/privileged_helper/setup_system_updater.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <mutex>
#include <optional>
#include <vector>

#include "chrome/updater/privileged_helper/browser_bundle_access.h"
#include "chrome/updater/privileged_helper/privileged_helper_constants.h"
#include "platform/base/launch.h"
#include "platform/base/logging.h"
#include "platform/base/scoped_fd.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/darwin/user_temp_dir.h"
#include "platform/mac/security/code_signing.h"
#include "velmora/product_settings.h"

namespace updater::privileged_helper {
namespace {

namespace fs = std::filesystem;

constexpr size_t kTempPathSize = 1024;

std::mutex& OwnerLock() {
  static std::mutex lock;
  return lock;
}

// Returns a reference to the shared string itself, so callers hold OwnerLock for as long as they
// read or change it.
std::string& OwnerAccount() {
  static std::string account = "root";
  return account;
}

// The folder the temporary copy goes in, when only this (root) user can write it.
std::optional<fs::path> TemporaryBase() {
  char buffer[kTempPathSize];
  const size_t needed = darwin::confstr(darwin::_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer));
  // confstr answers the size it needs, terminator included: 0 is a failure, 1024 just fits, and
  // 1025 means that the path was cut short.
  if (needed == 0 || needed > sizeof(buffer))
    return std::nullopt;
  const fs::path base(buffer);
  struct stat info;
  // A folder of mode 0700 owned by the effective user passes; 0770 or 0777 is refused for its
  // group or other write bit.
  if (lstat(base.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    LOG(ERROR) << "Refusing the temporary folder " << base.string();
    return std::nullopt;
  }
  return base;
}

// Runs `argv` to its end; nullopt when it cannot be started. A failing run's output is logged under
// `what`.
std::optional<int> RunAndLogFailure(const std::vector<std::string>& argv, const char* what) {
  std::string output;
  int exit_code = -1;
  // Keeps "could not start" apart from "ran and failed", which callers report as different
  // results.
  if (!base::GetAppOutputAndErrorWithExitCode(argv, &output, &exit_code))
    return std::nullopt;
  if (exit_code != 0) {
    LOG(INFO) << what << output;
    LOG(INFO) << "Exit code: " << exit_code;
  }
  return exit_code;
}

// Steps 1 to 8: the updater copied out, checked, installed system-wide, and the browser
// registered.
int InstallSystemUpdaterAndRegisterBrowser(int bundle, const fs::path& browser) {
  const std::optional<std::string> product_id =
      ReadValueFromPlist(bundle, kBrowserInfoPlist, "KSProductID");
  const std::optional<std::string> version =
      ReadValueFromPlist(bundle, kBrowserInfoPlist, "KSVersion");
  if (!product_id || !version)
    return kSetupProductInfoMissing;
  // The product id goes to the system ticket store as root; only the product's own are taken.
  if (!IsAuthorizedProductId(*product_id)) {
    LOG(ERROR) << "Refusing the product id " << *product_id;
    return kSetupProductInfoMissing;
  }

  const std::optional<fs::path> temporary_base = TemporaryBase();
  // Lives until the function returns, because both programs run from inside this folder; its
  // destructor then deletes the copy on each return path.
  base::ScopedTempDir temporary;
  if (!temporary_base || !temporary.CreateUniqueTempDirUnderPath(*temporary_base))
    return kSetupNoTemporaryFolder;

  const fs::path updater = temporary.GetPath() / kUpdaterBundleName;
  const base::ScopedFD source = OpenInBundle(bundle, kUpdaterCopyInBrowser, O_RDONLY | O_DIRECTORY);
  if (!source.is_valid() || !CopyDir(source.get(), updater))
    return kSetupCopyFailed;
  // Has to come before the first run below, as the copy's programs are executed with the helper's
  // own rights.
  if (!VerifyUpdaterBundleSignature(updater))
    return kSetupSignatureInvalid;

  const std::optional<int> installed =
      RunAndLogFailure({(updater / "Contents/MacOS/VelmoraUpdater").string(), "--install",
                        "--system", std::string("--vmodule=") + kVmoduleValue},
                       "Output from attempting to install system-level updater: ");
  if (!installed)
    return kSetupInstallNotStarted;
  // The installer's exit code becomes the request's result: with exit code 3 the request answers 3
  // and ksadmin is not started.
  if (*installed != 0)
    return *installed;

  // Points into the browser itself and serves as both tag path and version path; a path into the
  // temporary copy would be dead once this function returns.
  const std::string info_plist = (browser / kBrowserInfoPlist).string();
  const std::optional<int> registered = RunAndLogFailure(
      {(updater / "Contents/Helpers/VelmoraSoftwareUpdate.bundle/Contents/Helpers/ksadmin")
           .string(),
       "--register",
       "--productid",
       *product_id,
       "--tag-key",
       "KSChannelID",
       "--tag-path",
       info_plist,
       "--version",
       *version,
       "--version-key",
       "KSVersion",
       "--version-path",
       info_plist,
       "--brand-path",
       kBrandFile,
       "--brand-key",
       "KSBrandID",
       "--xcpath",
       browser.string(),
       "--system-store"},
      "Output from attempting to register the browser: ");
  if (!registered)
    return kSetupKsadminNotStarted;
  return *registered;
}

}  // namespace

// The parentheses matter, because "and" binds tighter than "or" in requirement strings: without
// them the middle identifier alone would satisfy the whole requirement, whoever signed the code.
std::string UpdaterBundleRequirement() {
  return std::string(
             "anchor apple generic and (identifier \"com.Velmora.VelmoraUpdater\" or identifier "
             "\"org.chromium.Keystone\" or identifier \"org.chromium.Keystone.Agent\") and "
             "certificate leaf[subject.OU] = ") +
         velmora::settings::kCodeSigningTeamId;
}

bool VerifyUpdaterBundleSignature(const fs::path& path) {
  security::SecStaticCodeRef code = nullptr;
  if (security::SecStaticCodeCreateWithPath(path.string(), security::kSecCSDefaultFlags, &code) !=
      security::errSecSuccess) {
    return false;
  }
  // Takes over the reference only after creation succeeded, and releases it on each later return;
  // the raw `code` stays usable until then.
  security::ScopedSecRef<security::SecStaticCode> owned_code(code);
  security::SecRequirementRef requirement = nullptr;
  if (security::SecRequirementCreateWithString(UpdaterBundleRequirement(),
                                               security::kSecCSDefaultFlags,
                                               &requirement) != security::errSecSuccess) {
    return false;
  }
  security::ScopedSecRef<security::SecRequirement> owned_requirement(requirement);
  // All architectures is bit 1 and nested code is bit 8, so together they make the 9 asserted
  // below.
  constexpr security::SecCSFlags kFlags =
      security::kSecCSCheckAllArchitectures | security::kSecCSCheckNestedCode;
  static_assert(kFlags == 9);
  return security::SecStaticCodeCheckValidityWithErrors(code, kFlags, requirement, nullptr) ==
         security::errSecSuccess;
}

bool IsAuthorizedProductId(std::string_view product_id) {
  for (const char* identifier : kAuthorizedClientIdentifiers) {
    // Compares the text, exactly and with case, so a longer id that merely begins with an
    // authorised one is refused.
    if (product_id == identifier)
      return true;
  }
  return false;
}

int SetupSystemUpdater(const fs::path& browser) {
  // Held open to the end, so that reading the plist, copying the updater and the final mode change
  // all act on the folder opened here.
  const base::ScopedFD bundle = OpenBrowserBundle(browser);
  if (!bundle.is_valid()) {
    LOG(ERROR) << "Refusing the browser path " << browser.string();
    return kSetupProductInfoMissing;
  }
  const int result = InstallSystemUpdaterAndRegisterBrowser(bundle.get(), browser);
  if (result != kSetupSuccess)
    return result;

  std::string account;
  {
    std::lock_guard<std::mutex> hold(OwnerLock());
    // Copied out so that the lock is not held during the account lookup.
    account = OwnerAccount();
  }
  passwd entry;
  passwd* owner = nullptr;
  char names[4096];
  // An unknown account is not an error to getpwnam_r: it returns 0 and leaves `owner` null, hence
  // both tests.
  if (getpwnam_r(account.c_str(), &entry, names, sizeof(names), &owner) != 0 || owner == nullptr) {
    LOG(ERROR) << "Could not find root user.";
    return kSetupOwnershipFailed;
  }
  fs::path failed;
  if (!ChangeBundleOwner(bundle.get(), browser, owner->pw_uid, owner->pw_gid, &failed)) {
    LOG(ERROR) << "Could not alter ownership of " << failed.string();
    return kSetupOwnershipFailed;
  }
  // Comes after the change of owner, so group write is granted only once the group is already the
  // new owner's. A failure here leaves the new ownership in place.
  if (fchmod(bundle.get(), 0775) != 0)
    return kSetupModeFailed;
  return kSetupSuccess;
}

ScopedOwnerAccountForTesting::ScopedOwnerAccountForTesting(std::string account) {
  std::lock_guard<std::mutex> hold(OwnerLock());
  previous_ = std::exchange(OwnerAccount(), std::move(account));
}

// Puts back what the constructor found, so nested instances must end in reverse order.
ScopedOwnerAccountForTesting::~ScopedOwnerAccountForTesting() {
  std::lock_guard<std::mutex> hold(OwnerLock());
  OwnerAccount() = std::move(previous_);
}

}  // namespace updater::privileged_helper
