// Names and endpoints derived from the updater's identity constants: locks, Mach services, launchd
// labels, the effective bundle identifier and the default server URLs.
#ifndef CHROME_UPDATER_UPDATER_NAMES_H_
#define CHROME_UPDATER_UPDATER_NAMES_H_

#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chrome/updater/updater_scope.h"
#include "platform/updater/scoped_lock.h"

namespace updater {

// Takes the named system lock "com.Velmora.VelmoraUpdater" & kind & ("User" | "System") & ".lock",
// waiting up to `timeout`. Null when it could not be taken in time.
std::unique_ptr<ScopedLock> SystemLockName(std::string_view kind,
                                           UpdaterScope scope,
                                           std::chrono::milliseconds timeout);

// "com.Velmora.VelmoraUpdater.update-internal.129.0.6668.1", with ".system" for every scope but
// user.
std::string InternalServiceName(UpdaterScope scope);

// "com.Velmora.VelmoraUpdater.update", with ".system" for every scope but user. Clients dial this.
std::string PublicServiceName(UpdaterScope scope);

// "com.Velmora.VelmoraUpdater.wake", with ".system" for the system scope.
std::string WakeJobLabel(UpdaterScope scope);

// The base bundle identifier override when set, else "com.Velmora.Velmora". Never null.
const char* EffectiveBundleIdentifier();

// Exactly one URL: https, the product's update server, path "/update".
std::vector<std::string> DefaultUpdateCheckUrls();

// https, the product's update server, path "/".
std::string DefaultDeviceManagementUrl();

}  // namespace updater

#endif  // CHROME_UPDATER_UPDATER_NAMES_H_
