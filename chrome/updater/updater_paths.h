// Folders and files of the updater installation, built from the standard folder search. Builders
// that answer an optional answer empty when their base folder (Library, Caches) cannot be
// determined.
#ifndef CHROME_UPDATER_UPDATER_PATHS_H_
#define CHROME_UPDATER_UPDATER_PATHS_H_

#include <filesystem>
#include <optional>
#include <string_view>

#include "chrome/updater/updater_scope.h"

namespace updater {

// ~/Library for the user scope, /Library for the system scope.
std::optional<std::filesystem::path> LibraryFolderPath(UpdaterScope scope);

// "Velmora/VelmoraUpdater", relative.
std::filesystem::path InstallFolderRelative();

// Library folder + "Application Support/Velmora/VelmoraUpdater".
std::optional<std::filesystem::path> InstallFolderPath(UpdaterScope scope);

// Install folder + "129.0.6668.1".
std::optional<std::filesystem::path> CurrentVersionInstallFolder(UpdaterScope scope);

// "VelmoraUpdater.app/Contents/MacOS", relative to a version folder.
std::filesystem::path VersionedExecutableFolder();

// "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater", relative to a version folder.
std::filesystem::path UpdaterExecutableName();

// Versioned install folder + "VelmoraUpdater.app".
std::optional<std::filesystem::path> UpdaterBundlePath(UpdaterScope scope);

// Install folder + "Current/VelmoraUpdater.app/Contents/Helpers/launcher".
std::optional<std::filesystem::path> LauncherToolPath(UpdaterScope scope);

// /Library/Caches/com.Velmora.VelmoraUpdater (the local domain's Caches for both scopes).
std::optional<std::filesystem::path> UpdaterCacheFolder();

// Library folder + "Velmora/VelmoraSoftwareUpdate".
std::optional<std::filesystem::path> KeystoneShimFolder(UpdaterScope scope);

// Shim folder + "VelmoraSoftwareUpdate.bundle/Contents/Helpers/ksadmin".
std::optional<std::filesystem::path> KsadminToolPath(UpdaterScope scope);

// ~/Library/LaunchAgents/com.Velmora.VelmoraUpdater.wake.plist for the user scope,
// /Library/LaunchDaemons/com.Velmora.VelmoraUpdater.wake.system.plist for the system scope.
std::optional<std::filesystem::path> WakeJobPlistPath(UpdaterScope scope);

// `home` + "Library/Velmora/VelmoraSoftwareUpdate/Actives" + `app_id`. Empty when the app id is not
// a single plain file name, so that no id can name a file outside the Actives folder.
std::optional<std::filesystem::path> ActiveFlagPath(const std::filesystem::path& home,
                                                    std::string_view app_id);

}  // namespace updater

#endif  // CHROME_UPDATER_UPDATER_PATHS_H_
