// The launchd domain of a scope and the launchctl runs the updater makes.
#ifndef CHROME_UPDATER_LAUNCHD_UTIL_H_
#define CHROME_UPDATER_LAUNCHD_UTIL_H_

#include <filesystem>
#include <string>

#include "chrome/updater/updater_scope.h"

namespace updater {

inline constexpr char kLaunchctlPath[] = "/bin/launchctl";

// "system" for the system scope, "gui/" and the effective user id for the user scope.
std::string LaunchdDomainTarget(UpdaterScope scope);

// Runs launchctl `subcommand` with the scope's domain and `plist` to its end. False when it could
// not be started; *exit_code and *output (its standard output) are set otherwise.
bool RunLaunchctl(const std::string& subcommand,
                  UpdaterScope scope,
                  const std::filesystem::path& plist,
                  int* exit_code,
                  std::string* output);

// Loads the job of `plist` into the scope's domain; true only when launchctl exits 0.
bool LaunchctlBootstrap(UpdaterScope scope, const std::filesystem::path& plist);

}  // namespace updater

#endif  // CHROME_UPDATER_LAUNCHD_UTIL_H_
