/*
 * Dials the updater's service in a chain of thread-pool tasks, where an attempt either runs the
 * callback or posts its successor. The callback, the attempt count and the deadline travel from
 * task to task, so the chain needs no shared state. The deadline is fixed when the chain starts,
 * so time spent in the launcher counts against it.
 */
#include "branding/updater/update_service_proxy_posix.h"

#include <optional>
#include <string>

#include "chrome/updater/updater_names.h"
#include "chrome/updater/updater_paths.h"
#include "platform/base/launch.h"
#include "platform/base/logging.h"
#include "platform/base/monotonic_time.h"
#include "platform/base/thread_pool.h"
#include "platform/mac/bootstrap/bootstrap_names.h"

namespace browser_updater {

void Connect(updater::UpdaterScope scope, int tries, int64_t deadline, ConnectCallback callback) {
  if (base::MonotonicMicroseconds() > deadline) {
    VLOG(1) << "Failed to connect to UpdateService remote. Connection timed out.";
    std::move(callback).Run(base::ScopedFD());
    return;
  }
  // Attempt 0 has already shown that nobody answers, so the updater is started here. A scope
  // without a launcher path skips this step and is still dialled.
  if (tries == 1) {
    if (const std::optional<std::filesystem::path> launcher = updater::LauncherToolPath(scope)) {
      std::string output;
      int exit_code = -1;
      if (!base::GetAppOutputAndErrorWithExitCode({launcher->string()}, &output, &exit_code) ||
          exit_code != 0) {
        VLOG(1) << "DialUpdateService"
                << " launcher failure: " << output;
        VLOG(1) << "Failed to connect to UpdateService remote. No updater exists.";
        std::move(callback).Run(base::ScopedFD());
        return;
      }
    }
  }
  int fd = -1;
  const bootstrap::Domain domain =
      updater::IsSystemInstall(scope) ? bootstrap::Domain::kSystem : bootstrap::Domain::kUser;
  if (bootstrap::LookUpInDomain(updater::PublicServiceName(scope), domain, &fd) ==
      bootstrap::BOOTSTRAP_SUCCESS) {
    std::move(callback).Run(base::ScopedFD(fd));
    return;
  }
  // The delay uses the count before the increment: attempt 0 posts its successor without delay,
  // attempt 1 after 30 ms, attempt 2 after 60 ms.
  base::ThreadPool::PostDelayedTask(
      base::BindOnce(&Connect, scope, tries + 1, deadline, std::move(callback)),
      tries * kConnectRetryStep);
}

void ConnectToUpdateService(updater::UpdaterScope scope, ConnectCallback callback) {
  const int64_t deadline =
      base::MonotonicMicroseconds() +
      std::chrono::duration_cast<std::chrono::microseconds>(kConnectTimeout).count();
  base::ThreadPool::PostTask(base::BindOnce(&Connect, scope, 0, deadline, std::move(callback)));
}

}  // namespace browser_updater
