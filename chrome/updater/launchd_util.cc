/*
 * Maps an updater scope to its launchd domain and runs launchctl there, judging success by the
 * exit code.
 */
#include "chrome/updater/launchd_util.h"

#include <unistd.h>

#include "platform/base/launch.h"

namespace updater {

// For effective user 501 the user scope gives "gui/501".
std::string LaunchdDomainTarget(UpdaterScope scope) {
  return IsSystemInstall(scope) ? "system" : "gui/" + std::to_string(::geteuid());
}

bool RunLaunchctl(const std::string& subcommand,
                  UpdaterScope scope,
                  const std::filesystem::path& plist,
                  int* exit_code,
                  std::string* output) {
  return base::GetAppOutputWithExitCode(
      {kLaunchctlPath, subcommand, LaunchdDomainTarget(scope), plist.string()}, output, exit_code);
}

bool LaunchctlBootstrap(UpdaterScope scope, const std::filesystem::path& plist) {
  // Starting at -1 keeps a code that was not filled in from reading as success.
  int exit_code = -1;
  std::string output;
  return RunLaunchctl("bootstrap", scope, plist, &exit_code, &output) && exit_code == 0;
}

}  // namespace updater
