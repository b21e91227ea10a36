/*
 * Builds the launchd job that wakes the updater and installs it as a transaction: compare, back
 * up, unload, write, load. Registration stops early when the plist on disk already equals the
 * wanted dictionary. Otherwise the old plist is copied aside before launchctl unloads the job,
 * because from then on a failure has to bring the old file and the old job back. Failures to
 * unload or to register the app bundle are only logged, while a failed write or load ends in a
 * rollback and false.
 */
#include "chrome/updater/wake_job.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>

#include "chrome/updater/launchd_util.h"
#include "chrome/updater/updater_branding.h"
#include "chrome/updater/updater_names.h"
#include "chrome/updater/updater_paths.h"
#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/property_list_file.h"
#include "platform/mac/launch_services/launch_services.h"

namespace updater {
namespace {

// A comma-separated list of file patterns with log levels; level 2 lets the VLOG(2) lines under
// these folders through. The text is part of the job's arguments, so changing it makes the plist
// on disk differ and the job is registered anew.
constexpr char kVmoduleValue[] = "*/components/update_client/*=2,*/chrome/updater/*=2";

// Puts the backup's content back at `path`; the backup lies in a temporary folder, often on
// another file system, so this copies when a rename cannot.
bool MoveBackup(const std::filesystem::path& backup, const std::filesystem::path& path) {
  // Read before the rename is tried, so the content is at hand for the fallback. If the read
  // fails, the rename still gets its chance.
  const std::optional<std::string> content = base::ReadFileToString(backup);
  // A failed atomic write leaves the old file as it was: nothing to move then.
  if (content && base::ReadFileToString(path) == content)
    return true;
  if (std::rename(backup.c_str(), path.c_str()) == 0)
    return true;
  return content && base::WriteFileAtomically(path, *content);
}

// Loads the job that was there before this registration again.
void RestoreBackup(UpdaterScope scope,
                   const std::filesystem::path& backup,
                   const std::filesystem::path& path) {
  // The load is tried only once the file is back. A failure is just logged, as the caller reports
  // false either way.
  if (!MoveBackup(backup, path) || !LaunchctlBootstrap(scope, path))
    VLOG(1) << "Failed to restore backup plist.";
}

}  // namespace

foundation::PropertyList CreateWakeJobDictionary(UpdaterScope scope) {
  // Looked up before any plist node is allocated, so the early return has nothing to free.
  const std::optional<std::filesystem::path> install = InstallFolderPath(scope);
  if (!install)
    return nullptr;
  const bool system = IsSystemInstall(scope);
  plist_t arguments = plist_new_array();
  // The path goes through "Current" and not a version folder, so a new version yields the same
  // dictionary and RegisterWakeJob can skip the update. The array takes ownership of each appended
  // node.
  plist_array_append_item(
      arguments, plist_new_string((*install / "Current" / UpdaterExecutableName()).c_str()));
  plist_array_append_item(arguments, plist_new_string("--wake-all"));
  plist_array_append_item(arguments, plist_new_string("--enable-logging"));
  plist_array_append_item(arguments,
                          plist_new_string((std::string("--vmodule=") + kVmoduleValue).c_str()));
  if (system)
    plist_array_append_item(arguments, plist_new_string("--system"));

  foundation::PropertyList dictionary(plist_new_dict());
  plist_t dict = dictionary.get();
  plist_dict_set_item(dict, "Label", plist_new_string(WakeJobLabel(scope).c_str()));
  // The dictionary now owns the array and frees it along with itself; freeing arguments separately
  // would be a double free.
  plist_dict_set_item(dict, "ProgramArguments", arguments);
  plist_dict_set_item(dict, "StartInterval", plist_new_uint(kWakeJobIntervalSeconds));
  // Without this key launchd kills what is left of the job's process group when the job's main
  // process exits.
  plist_dict_set_item(dict, "AbandonProcessGroup", plist_new_bool(1));
  // "Aqua" limits the job to graphical login sessions; "System" is the context of system daemons.
  plist_dict_set_item(dict, "LimitLoadToSessionType", plist_new_string(system ? "System" : "Aqua"));
  return dictionary;
}

bool RegisterWakeJob(UpdaterScope scope) {
  const foundation::PropertyList dictionary = CreateWakeJobDictionary(scope);
  if (!dictionary)
    return false;
  const std::optional<std::filesystem::path> path = WakeJobPlistPath(scope);
  if (!path) {
    VLOG(1) << "Failed to find wake plist path.";
    return false;
  }
  // Must be read before the new plist is written, since afterwards a file would be there in either
  // case. It decides between rollback and plain removal.
  const bool existed = base::PathExists(*path);
  const std::filesystem::path folder = path->parent_path();
  if (!base::CreateDirectory(folder)) {
    VLOG(1) << "Failed to create " << folder.string();
    return false;
  }
  if (existed && foundation::PropertyListsEqual(foundation::ReadPropertyListFile(*path).get(),
                                                dictionary.get())) {
    VLOG(2) << "Skipping unnecessary update to " << path->string();
    return true;
  }

  // Removed on every path out of here.
  base::ScopedTempDir backup_folder;
  std::optional<std::filesystem::path> backup;
  // The copy is made before bootout, so giving up here leaves the old job loaded and its plist
  // unchanged.
  if (existed) {
    std::error_code error;
    if (!backup_folder.CreateUniqueTempDir() ||
        !std::filesystem::copy_file(*path, backup_folder.GetPath() / "backup_plist", error)) {
      VLOG(1) << "Failed to back up previous plist.";
      return false;
    }
    backup = backup_folder.GetPath() / "backup_plist";
  }

  int exit_code = -1;
  std::string output;
  // Not being able to unload does not stop the registration; on a first one there may be no job to
  // boot out.
  if (!RunLaunchctl("bootout", scope, *path, &exit_code, &output))
    VLOG(1) << "Failed to launch launchctl.";
  else if (exit_code != 0)
    VLOG(2) << "launchctl bootout exited: " << exit_code << ", stdout: " << output;

  if (const std::optional<std::filesystem::path> install = InstallFolderPath(scope)) {
    const launch_services::OSStatus status = launch_services::LSRegisterURL(
        *install / "Current" / (std::string(kProductFullName) + kExecutableSuffix + ".app"), true);
    if (status != launch_services::kNoErr)
      VLOG(1) << "LSRegisterURL failed: " << status;
  } else {
    VLOG(1) << "Failed to retrieve bundle path, skipping LSRegisterURL.";
  }

  if (!base::WriteFileAtomically(*path, foundation::PropertyListToXml(dictionary.get()))) {
    VLOG(1) << "Failed to write file://" << path->string() << " error " << std::strerror(errno);
    // The old job was booted out above; it must not stay unloaded.
    if (backup)
      RestoreBackup(scope, *backup, *path);
    return false;
  }
  if (LaunchctlBootstrap(scope, *path))
    return true;
  if (backup) {
    RestoreBackup(scope, *backup, *path);
  } else {
    // Left behind, the next registration would find it equal and report a job that never loaded.
    std::error_code ignored;
    // The error_code overload does not throw for file system errors, so false is returned whether
    // or not the removal works.
    std::filesystem::remove(*path, ignored);
  }
  return false;
}

}  // namespace updater
