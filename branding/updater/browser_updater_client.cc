/*
 * Finds or installs the updater, registers the browser with it, and keeps a marker file showing
 * that the browser is in use. Set-up is a chain of one-shot callbacks, each step moving the final
 * callback on to the next: ask for a version, install from the bundle if none comes back, then
 * register. Installing waits for a child process, so it runs on the thread pool. The marker is
 * separate from that chain and renews itself with delayed tasks.
 */
#include "branding/updater/browser_updater_client.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>

#include "branding/bundle_identity.h"
#include "branding/product_identity.h"
#include "branding/updater/update_service_proxy_posix.h"
#include "chrome/updater/updater_branding.h"
#include "platform/base/launch.h"
#include "platform/base/logging.h"
#include "platform/base/path_service.h"
#include "platform/base/regular_file.h"
#include "platform/base/scoped_fd.h"
#include "platform/base/string_util.h"
#include "platform/base/thread_pool.h"

namespace browser_updater {
namespace {

namespace fs = std::filesystem;

// Atomic because an installation reads it on a pool thread while a test may set it from another.
std::atomic<int64_t> g_install_timeout_ms{
    std::chrono::duration_cast<std::chrono::milliseconds>(kInstallTimeout).count()};

// Opens (making it when missing) the folder `name` in `parent`, only when it is a folder of the
// calling user and not a link.
base::ScopedFD OpenOwnFolder(int parent, const char* name) {
  // An entry that already exists is accepted here. Its kind and owner are checked on the opened
  // descriptor rather than by name, so the answer holds for the very folder that is used
  // afterwards.
  if (mkdirat(parent, name, 0755) != 0 && errno != EEXIST)
    return base::ScopedFD();
  base::ScopedFD folder(openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  struct stat info;
  if (!folder.is_valid() || fstat(folder.get(), &info) != 0 || info.st_uid != geteuid())
    return base::ScopedFD();
  return folder;
}

// ASCII only, whatever the locale.
bool SameAppId(const std::string& a, const std::string& b) {
  return base::ToLowerASCII(a) == base::ToLowerASCII(b);
}

void RegisterAfterSetUp(bool installed, base::OnceCallback<void(UpdaterSetupOutcome)> done) {
  // Register runs its callback without testing it, so this wrapper stands between it and a `done`
  // that may be empty. `installed` passes through unchanged into the outcome.
  Register(updater::UpdaterScope::kUser,
           base::BindOnce(
               [](bool installed, base::OnceCallback<void(UpdaterSetupOutcome)> done, int result) {
                 if (done)
                   std::move(done).Run({.installed = installed, .registration = result});
               },
               installed, std::move(done)));
}

}  // namespace

std::string UpdaterAppId() {
  return branding::BaseBundleIdentifier();
}

updater::RegistrationRequest BrowserRegistrationRequest() {
  const std::shared_ptr<const mac::Bundle> outer = branding::EnclosingAppBundle();
  // Without an enclosing bundle the path is empty, which leaves existence_checker_path empty and
  // version_path relative, as Contents/Info.plist.
  const fs::path bundle = outer ? outer->path() : fs::path();
  updater::RegistrationRequest request;
  request.app_id = UpdaterAppId();
  // No brand code is configured for this product.
  request.brand_code = "";
  request.ap = branding::IsExtendedStableChannel() ? "extended" : branding::kChannelName;
  request.version = branding::kVersion;
  request.version_path = (bundle / "Contents" / "Info.plist").string();
  request.version_key = "KSVersion";
  request.existence_checker_path = bundle.string();
  return request;
}

void Register(updater::UpdaterScope scope, base::OnceCallback<void(int)> done) {
  ConnectToUpdateService(scope, base::BindOnce(
                                    [](base::OnceCallback<void(int)> done, base::ScopedFD socket) {
                                      std::optional<int> result;
                                      if (socket.is_valid())
                                        result = updater::UpdateServiceClient(std::move(socket))
                                                     .RegisterApp(BrowserRegistrationRequest());
                                      // An empty result also differs from 0, so a missing
                                      // connection, a missing answer and an error code are all
                                      // logged. The caller receives -1 for the first two and the
                                      // updater's own code for the third.
                                      if (result != 0)
                                        VLOG(1) << "Registering with the updater failed: "
                                                << result.value_or(-1);
                                      std::move(done).Run(result.value_or(-1));
                                    },
                                    std::move(done)));
}

void GetUpdaterVersion(updater::UpdaterScope scope, base::OnceCallback<void(std::string)> done) {
  ConnectToUpdateService(
      scope, base::BindOnce(
                 [](base::OnceCallback<void(std::string)> done, base::ScopedFD socket) {
                   std::optional<std::string> version;
                   if (socket.is_valid())
                     version = updater::UpdateServiceClient(std::move(socket)).GetVersion();
                   // A missing connection and a missing answer both become an empty string, which
                   // InstallUpdaterAndRegisterBrowser takes to mean that there is no updater.
                   std::move(done).Run(version.value_or(""));
                 },
                 std::move(done)));
}

bool IsBrowserRegistered(const std::vector<updater::AppState>& apps) {
  const std::string app_id = UpdaterAppId();
  // Case is ignored: com.velmora.velmora in the list matches com.Velmora.Velmora. An empty list
  // gives false.
  return std::any_of(apps.begin(), apps.end(),
                     [&](const updater::AppState& app) { return SameAppId(app.app_id, app_id); });
}

void InstallUpdaterAndRegisterBrowser(base::OnceCallback<void(UpdaterSetupOutcome)> done) {
  GetUpdaterVersion(
      updater::UpdaterScope::kUser,
      base::BindOnce(
          [](base::OnceCallback<void(UpdaterSetupOutcome)> done, std::string version) {
            // Whatever its number, a version means that an updater answered, so nothing is
            // installed and the outcome carries `installed` as false even when registration
            // succeeds.
            if (!version.empty()) {
              RegisterAfterSetUp(/*installed=*/false, std::move(done));
              return;
            }
            // The installer may take up to the whole timeout, which must not block the thread that
            // delivered the version. When it fails, `done` runs directly on the pool thread and no
            // registration is tried.
            base::ThreadPool::PostTask(base::BindOnce(
                [](base::OnceCallback<void(UpdaterSetupOutcome)> done) {
                  if (!InstallUpdaterFromBundle()) {
                    if (done)
                      std::move(done).Run({.install_failed = true});
                    return;
                  }
                  RegisterAfterSetUp(/*installed=*/true, std::move(done));
                },
                std::move(done)));
          },
          std::move(done)));
}

fs::path UpdaterCopyInBundle() {
  return branding::HelpersFolderPath() / (std::string(updater::kProductFullName) + ".app") /
         "Contents" / "MacOS" / updater::kProductFullName;
}

bool InstallUpdaterFromBundle() {
  const fs::path copy = UpdaterCopyInBundle();
  struct stat info;
  if (stat(copy.c_str(), &info) != 0) {
    VLOG(1) << "The updater does not exist in the bundle.";
    return false;
  }
  base::Process process =
      base::LaunchProcess({copy.string(), "--install", "--enable-logging",
                           "--vmodule=*/components/update_client/*=2,*/chrome/updater/*=2"});
  // Stands for a run without a usable exit code. A failed launch leaves it as it is, and a timeout
  // sets it again in case the wait wrote to it, so both count as failures below.
  int exit_code = -1;
  if (process.IsValid() &&
      !process.WaitForExitWithTimeout(std::chrono::milliseconds(g_install_timeout_ms.load()),
                                      &exit_code)) {
    exit_code = -1;
    // The installer is not stopped at the timeout; it is handed over for reaping so that it does
    // not remain a zombie once it ends.
    process.ReapWhenExited();
  }
  if (exit_code != 0) {
    VLOG(1) << "Couldn't install the updater. Exit code: " << exit_code;
    return false;
  }
  return true;
}

bool SetActive() {
  // The browser's home folder, as for its user data. Without one nothing is marked: a shared
  // folder such as /tmp is no place for it.
  fs::path home;
  const std::string app_id = UpdaterAppId();
  // The identifier becomes the marker's file name, so it is checked before any folder is made.
  if (!base::PathService::Get(base::DIR_HOME, &home) || !home.is_absolute() ||
      !base::IsPlainFileName(app_id)) {
    return false;
  }
  // The home folder itself may be a link, unlike the four folders opened below it.
  base::ScopedFD folder(open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  // Goes down one level at a time, opening each folder relative to the one before; the assignment
  // then closes the parent. A failure at any level ends the walk, and no later run is scheduled.
  for (const char* name :
       {"Library", updater::kCompanyShortName, updater::kKeystoneName, "Actives"}) {
    if (!folder.is_valid())
      return false;
    folder = OpenOwnFolder(folder.get(), name);
  }
  if (!folder.is_valid())
    return false;
  // The file stays empty, and its modification time carries the information. O_NOFOLLOW refuses a
  // link under this name, and O_NONBLOCK makes the open fail instead of hanging if the name is a
  // pipe without a reader.
  base::ScopedFD marker(openat(folder.get(), app_id.c_str(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                               0644));
  // A failed write is not retried before the next hour.
  if (marker.is_valid())
    futimens(marker.get(), nullptr);
  // Reached even when the marker could not be opened, so one bad write does not end the renewals.
  // Every call that gets here schedules its own successor, so a second outside call would start a
  // second series.
  base::ThreadPool::PostDelayedTask(base::BindOnce([] { SetActive(); }), kActiveInterval);
  return true;
}

void SetInstallTimeoutForTesting(std::optional<std::chrono::milliseconds> timeout) {
  // An empty `timeout` brings back kInstallTimeout. A wait already under way keeps the value it
  // read.
  g_install_timeout_ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(timeout.value_or(kInstallTimeout))
          .count();
}

}  // namespace browser_updater
