// The browser's side of the per-user updater: its app id and registration, installing the updater
// from the browser's own bundle when none answers, and the hourly mark that it is active.
#ifndef BRANDING_UPDATER_BROWSER_UPDATER_CLIENT_H_
#define BRANDING_UPDATER_BROWSER_UPDATER_CLIENT_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "chrome/updater/updater_scope.h"
#include "platform/base/once_callback.h"
#include "platform/updater/service/update_service.h"

namespace browser_updater {

// How long the install run may take.
inline constexpr std::chrono::seconds kInstallTimeout{120};
// How often the browser marks itself active.
inline constexpr std::chrono::hours kActiveInterval{1};

// The app id under which the browser registers: its base bundle identifier.
std::string UpdaterAppId();

// The registration of this browser: its app id, version, the outer bundle's Info.plist and
// "KSVersion" for the version, the outer bundle as existence checker, brand code and ap.
updater::RegistrationRequest BrowserRegistrationRequest();

// Sends the registration to the update service of `scope`; `done` gets the service's result, or -1
// when no service answered.
void Register(updater::UpdaterScope scope, base::OnceCallback<void(int)> done);

// Asks the update service of `scope` for its version; `done` gets it, or "" when none answered.
void GetUpdaterVersion(updater::UpdaterScope scope, base::OnceCallback<void(std::string)> done);

// Whether `apps` holds the browser's app id, compared without regard to ASCII letter case.
bool IsBrowserRegistered(const std::vector<updater::AppState>& apps);

struct UpdaterSetupOutcome {
  bool installed = false;       // the updater was installed from the bundle now
  bool install_failed = false;  // it had to be, and could not be
  int registration = -1;        // the registration's result; -1 when none was sent or answered
};

// Registers with the per-user updater; when it does not answer with a version, first installs it
// from the bundle on a blocking worker and registers only when that succeeds. `done` (which may be
// null) gets what happened, on a pool thread.
void InstallUpdaterAndRegisterBrowser(base::OnceCallback<void(UpdaterSetupOutcome)> done = {});

// Runs the framework's updater copy with --install and waits up to kInstallTimeout. True only for
// an exit code of 0 in time. A run still going at the limit is left to end and reaped then.
bool InstallUpdaterFromBundle();

// The updater copy inside the framework's Helpers folder.
std::filesystem::path UpdaterCopyInBundle();

// Rewrites the empty marker named by the app id in ~/Library/Velmora/VelmoraSoftwareUpdate/Actives
// and posts itself again for kActiveInterval later. Folders are made without following links, and
// one that is not the user's is refused: then, or without a home folder or for an app id that is
// not a plain file name, nothing is written and nothing is posted. Answers whether the folder was
// there, so that the marker was (re)written, a failed write aside, and the next one posted.
bool SetActive();

// Changes kInstallTimeout for the test build of the browser shell.
void SetInstallTimeoutForTesting(std::optional<std::chrono::milliseconds> timeout);

}  // namespace browser_updater

#endif  // BRANDING_UPDATER_BROWSER_UPDATER_CLIENT_H_
