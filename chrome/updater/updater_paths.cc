/*
 * Builds the updater's file locations by joining fixed names to a Library or Caches folder found
 * through the platform's search paths. Each step extends an earlier one: library, install folder,
 * version folder, app bundle. When the base folder is not found the result is nullopt, which
 * callers must check. The functions only compose paths and do not create them or test that they
 * exist.
 */
#include "chrome/updater/updater_paths.h"

#include <string>

#include "chrome/updater/updater_branding.h"
#include "chrome/updater/updater_names.h"
#include "platform/base/logging.h"
#include "platform/base/regular_file.h"
#include "platform/mac/foundation/search_paths.h"

namespace updater {
namespace {

std::string AppBundleName() {
  return std::string(kProductFullName) + kExecutableSuffix + ".app";
}

}  // namespace

// The user scope gets the home Library, the system scope the machine-wide one. A failed lookup
// gives nullopt in both cases, but is logged here only for the system scope.
std::optional<std::filesystem::path> LibraryFolderPath(UpdaterScope scope) {
  if (!IsSystemInstall(scope))
    return foundation::FirstSearchPathFolder(foundation::NSLibraryDirectory,
                                             foundation::NSUserDomainMask);
  std::optional<std::filesystem::path> library = foundation::FirstSearchPathFolder(
      foundation::NSLibraryDirectory, foundation::NSLocalDomainMask);
  if (!library)
    VLOG(1) << "Could not get local library path";
  return library;
}

std::filesystem::path InstallFolderRelative() {
  return std::filesystem::path(kCompanyShortName) / kProductFullName;
}

// For the system scope this is normally /Library/Application Support/Velmora/VelmoraUpdater.
std::optional<std::filesystem::path> InstallFolderPath(UpdaterScope scope) {
  std::optional<std::filesystem::path> library = LibraryFolderPath(scope);
  if (!library)
    return std::nullopt;
  return *library / "Application Support" / InstallFolderRelative();
}

// Adds this build's own version, such as "129.0.6668.1", so different versions can be installed
// side by side.
std::optional<std::filesystem::path> CurrentVersionInstallFolder(UpdaterScope scope) {
  std::optional<std::filesystem::path> install = InstallFolderPath(scope);
  if (!install)
    return std::nullopt;
  return *install / kUpdaterVersion;
}

// Relative, as is UpdaterExecutableName: the caller must put a version folder in front.
std::filesystem::path VersionedExecutableFolder() {
  return std::filesystem::path(AppBundleName()) / "Contents" / "MacOS";
}

std::filesystem::path UpdaterExecutableName() {
  return VersionedExecutableFolder() / (std::string(kProductFullName) + kExecutableSuffix);
}

std::optional<std::filesystem::path> UpdaterBundlePath(UpdaterScope scope) {
  std::optional<std::filesystem::path> version_folder = CurrentVersionInstallFolder(scope);
  if (!version_folder)
    return std::nullopt;
  return *version_folder / AppBundleName();
}

// Goes through "Current" and not a version number, so the launcher's path stays the same from one
// version to the next.
std::optional<std::filesystem::path> LauncherToolPath(UpdaterScope scope) {
  std::optional<std::filesystem::path> install = InstallFolderPath(scope);
  if (!install)
    return std::nullopt;
  return *install / "Current" / AppBundleName() / "Contents" / "Helpers" / "launcher";
}

// Takes no scope: the machine-wide Caches folder is used for user installs too.
std::optional<std::filesystem::path> UpdaterCacheFolder() {
  std::optional<std::filesystem::path> caches = foundation::FirstSearchPathFolder(
      foundation::NSCachesDirectory, foundation::NSLocalDomainMask);
  if (!caches) {
    VLOG(1) << "Could not get Caches path";
    return std::nullopt;
  }
  return *caches / kMacBundleIdentifierString;
}

// Sits directly under Library/Velmora, not under Application Support like the install folder.
std::optional<std::filesystem::path> KeystoneShimFolder(UpdaterScope scope) {
  std::optional<std::filesystem::path> library = LibraryFolderPath(scope);
  if (!library)
    return std::nullopt;
  return *library / kCompanyShortName / kKeystoneName;
}

std::optional<std::filesystem::path> KsadminToolPath(UpdaterScope scope) {
  std::optional<std::filesystem::path> shim = KeystoneShimFolder(scope);
  if (!shim)
    return std::nullopt;
  return *shim / (std::string(kKeystoneName) + ".bundle") / "Contents" / "Helpers" / "ksadmin";
}

// The folder and the label must agree on the scope, for example LaunchDaemons with
// "com.Velmora.VelmoraUpdater.wake.system.plist" or LaunchAgents with
// "com.Velmora.VelmoraUpdater.wake.plist".
std::optional<std::filesystem::path> WakeJobPlistPath(UpdaterScope scope) {
  const bool system = IsSystemInstall(scope);
  std::optional<std::filesystem::path> library = foundation::FirstSearchPathFolder(
      foundation::NSLibraryDirectory,
      system ? foundation::NSLocalDomainMask : foundation::NSUserDomainMask);
  if (!library)
    return std::nullopt;
  return *library / (system ? "LaunchDaemons" : "LaunchAgents") / (WakeJobLabel(scope) + ".plist");
}

// The home folder comes from the caller, so the flag of a user other than the current one can be
// addressed.
std::optional<std::filesystem::path> ActiveFlagPath(const std::filesystem::path& home,
                                                    std::string_view app_id) {
  // The id becomes the last path component. Joining an absolute path would discard `home` and the
  // folders after it, so an id that is no plain file name yields nullopt.
  if (!base::IsPlainFileName(app_id))
    return std::nullopt;
  return home / "Library" / kCompanyShortName / kKeystoneName / "Actives" / std::string(app_id);
}

}  // namespace updater
