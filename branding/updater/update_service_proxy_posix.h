// How the browser reaches the updater's update service: it dials the scope's service name and,
// when nobody answers, starts the updater through its launcher and dials again.
#ifndef BRANDING_UPDATER_UPDATE_SERVICE_PROXY_POSIX_H_
#define BRANDING_UPDATER_UPDATE_SERVICE_PROXY_POSIX_H_

#include <chrono>
#include <cstdint>

#include "chrome/updater/updater_scope.h"
#include "platform/base/once_callback.h"
#include "platform/base/scoped_fd.h"

namespace browser_updater {

// How long the platform's proxy lets a connection take.
inline constexpr std::chrono::seconds kConnectTimeout{15};
// Each attempt waits this long times the attempts before it.
inline constexpr std::chrono::milliseconds kConnectRetryStep{30};

// Called once, with the connected socket or an invalid one when no connection could be made.
using ConnectCallback = base::OnceCallback<void(base::ScopedFD)>;

// One attempt (`tries` before it) to connect to the update service of `scope` before `deadline`
// (base::MonotonicMicroseconds). The second attempt first runs the launcher and gives up when it
// fails; an attempt that finds no server posts the next one to the thread pool after
// tries x kConnectRetryStep.
void Connect(updater::UpdaterScope scope, int tries, int64_t deadline, ConnectCallback callback);

// Starts Connect on the thread pool with the proxy's deadline.
void ConnectToUpdateService(updater::UpdaterScope scope, ConnectCallback callback);

}  // namespace browser_updater

#endif  // BRANDING_UPDATER_UPDATE_SERVICE_PROXY_POSIX_H_
