// The updater's set-up of its own installation: its app bundle copied into a versioned folder of
// the install folder, and that folder made the current one.
#ifndef PLATFORM_UPDATER_SERVICE_UPDATER_SETUP_H_
#define PLATFORM_UPDATER_SERVICE_UPDATER_SETUP_H_

#include <filesystem>
#include <string>

namespace updater {

struct InstallLayout {
  std::filesystem::path source_bundle;   // the running updater's own .app
  std::filesystem::path install_folder;  // e.g. .../Application Support/Velmora/VelmoraUpdater
  std::string version;                   // the versioned folder's name
  // Inside the bundle; it becomes set-user-id root in a system install.
  std::filesystem::path launcher = "Contents/Helpers/launcher";
  bool system = false;
};

// Copies the bundle to install_folder/version/<bundle name>, replacing an older copy, with folders
// and executables 0755 and other files 0644; then points install_folder/"Current" at the version.
// A system install makes the missing folders root's, refuses existing ones that are not root's
// alone, gives every file to root and the launcher the mode 04755. False with *error on failure.
bool InstallUpdaterBundle(const InstallLayout& layout, std::string* error);

}  // namespace updater

#endif  // PLATFORM_UPDATER_SERVICE_UPDATER_SETUP_H_
