// The installer-script step of the archive installer: runs an unpacked package's install scripts
// with a fixed environment and turns their outcome into one result code.
#ifndef CHROME_UPDATER_INSTALLER_H_
#define CHROME_UPDATER_INSTALLER_H_

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "chrome/updater/updater_scope.h"
#include "platform/base/version.h"

namespace updater {

// Result codes of RunArchiveInstaller besides 0 and a script's positive exit code.
inline constexpr int kErrorNoUnpackFolder = -3;
inline constexpr int kErrorNoScripts = -4;
inline constexpr int kErrorScriptNotExecutable = -5;
inline constexpr int kErrorScriptFailedToRun = -9;
inline constexpr int kErrorNoPipe = -10;

// The scripts, in the order they are tried.
inline constexpr const char* kInstallScriptNames[] = {".preinstall",  ".keystone_preinstall",
                                                      ".install",     ".keystone_install",
                                                      ".postinstall", ".keystone_postinstall"};

// Most output of one script that is kept and logged; the rest is read and dropped.
inline constexpr size_t kMaxScriptOutput = 64 * 1024;

// Runs each present script of `unpack_folder` in order, as "script unpack_folder
// existence_checker_path previous_version", in that folder, with only the installer variables in
// its environment, standard input /dev/null and output and errors logged. Each script gets
// `time_limit` to finish; one past it is killed with its process group. Answers 0 when every
// present script exited 0, the first non-zero exit code (128 + N for a script ended by signal N),
// or one of the codes above. A script runs only when it is a regular file (not a link) with the
// owner's execute bit, in a folder that only the running user can write.
int RunArchiveInstaller(const std::filesystem::path& existence_checker_path,
                        const std::string& ap,
                        const std::string& arguments,
                        const std::optional<std::filesystem::path>& installer_data_file,
                        UpdaterScope scope,
                        const base::Version& previous_version,
                        bool usage_stats_enabled,
                        std::chrono::microseconds time_limit,
                        const std::filesystem::path& unpack_folder);

}  // namespace updater

#endif  // CHROME_UPDATER_INSTALLER_H_
