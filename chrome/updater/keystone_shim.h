// The Keystone-compatibility shim: the tool bundle (ksadmin, ksinstall) that the product's
// browsers and install scripts use to register with the updater, and the legacy launchd files it
// replaces.
#ifndef CHROME_UPDATER_KEYSTONE_SHIM_H_
#define CHROME_UPDATER_KEYSTONE_SHIM_H_

#include <chrono>
#include <filesystem>

#include "chrome/updater/updater_scope.h"

namespace updater {

// How long an old shim's ksinstall may take to uninstall it; it is killed after that.
inline constexpr std::chrono::seconds kKsinstallTimeout{30};

// Lets the installed shim uninstall itself with "ksinstall --uninstall", waiting up to
// kKsinstallTimeout. For the system scope the ksinstall runs only when no one but root can have
// changed it or any folder on its path.
void RemoveKeystoneShim(UpdaterScope scope);

// Replaces the installed shim with the one inside the running updater's bundle, gives the system
// scope's shim folders to root with mode 0755, and empties the legacy launchd files of the scope in
// order, up to the first that cannot be emptied. True only when every step succeeded.
bool DeployKeystoneShim(UpdaterScope scope);

}  // namespace updater

#endif  // CHROME_UPDATER_KEYSTONE_SHIM_H_
