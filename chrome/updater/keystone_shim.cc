#include "chrome/updater/keystone_shim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "chrome/updater/updater_branding.h"
#include "chrome/updater/updater_paths.h"
#include "platform/base/file_util.h"
#include "platform/base/launch.h"
#include "platform/base/logging.h"
#include "platform/base/path_service.h"
#include "platform/mac/foundation/property_list_file.h"
#include "platform/updater/copy_dir.h"

namespace updater {
namespace {

std::string ShimBundleName() {
  return std::string(kKeystoneName) + ".bundle";
}

bool Exists(const std::filesystem::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

// Whether only root can have changed `path`: it and every folder above it are owned by root,
// writable by neither group nor others, and none is a link. A missing tail passes, since only root
// could create it below such folders; running it then fails like any missing program.
bool IsRootsAlone(const std::filesystem::path& path) {
  if (!path.is_absolute())
    return false;
  std::filesystem::path prefix;
  for (const std::filesystem::path& part : path) {
    prefix /= part;
    struct stat info;
    if (::lstat(prefix.c_str(), &info) != 0)
      return errno == ENOENT;
    if (S_ISLNK(info.st_mode) || info.st_uid != 0 || (info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
      return false;
  }
  return true;
}

// Gives the folder to root and sets mode 0755, on the folder itself and never through a link.
bool GiveToRootWithMode0755(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool done = ::fchown(fd, 0, 0) == 0 && ::fchmod(fd, 0755) == 0;
  ::close(fd);
  return done;
}

// The running updater's own bundle: the executable is bundle/Contents/MacOS/<name>.
std::filesystem::path RunningUpdaterBundle() {
  std::filesystem::path executable;
  base::PathService::Get(base::FILE_EXE, &executable);
  return executable.parent_path().parent_path().parent_path();
}

}  // namespace

void RemoveKeystoneShim(UpdaterScope scope) {
  const std::optional<std::filesystem::path> folder = KeystoneShimFolder(scope);
  if (!folder) {
    LOG(ERROR) << "Can't find Keystone path.";
    return;
  }
  if (!Exists(*folder)) {
    LOG(ERROR) << "Keystone path '" << folder->string() << "' doesn't exist.";
    return;
  }
  const std::filesystem::path ksinstall =
      *folder / ShimBundleName() / "Contents" / "Helpers" / "ksinstall";
  // Root must not run a program that someone else could have put there.
  if (IsSystemInstall(scope) && !IsRootsAlone(ksinstall)) {
    LOG(ERROR) << "Skipping the Keystone uninstall: " << ksinstall.string()
               << " is not protected from users other than root.";
    return;
  }
  base::LaunchOptions options;
  options.new_process_group = true;
  base::Process process = base::LaunchProcess({ksinstall.string(), "--uninstall"}, options);
  if (!process.IsValid()) {
    LOG(ERROR) << "Failed to launch ksinstall.";
    return;
  }
  int exit_code = 0;
  if (!process.WaitForExitWithTimeout(kKsinstallTimeout, &exit_code)) {
    LOG(ERROR) << "Uninstall Keystone didn't finish in the allowed time.";
    // It must not go on changing the bundle that is replaced next.
    process.Terminate();
    return;
  }
  if (exit_code != 0)
    LOG(ERROR) << "Uninstall Keystone returned exit code: " << exit_code << ".";
}

bool DeployKeystoneShim(UpdaterScope scope) {
  const std::filesystem::path source =
      RunningUpdaterBundle() / "Contents" / "Helpers" / ShimBundleName();
  if (!base::PathExists(source)) {
    LOG(ERROR) << "Path to the Keystone bundle does not exist! " << source.string();
    return false;
  }
  const std::optional<std::filesystem::path> folder = KeystoneShimFolder(scope);
  if (!folder)
    return false;
  const bool system = IsSystemInstall(scope);

  RemoveKeystoneShim(scope);

  const std::filesystem::path bundle = *folder / ShimBundleName();
  std::error_code error;
  // remove_all deletes a link itself, never what it points to.
  if (Exists(bundle) && (std::filesystem::remove_all(bundle, error), error)) {
    LOG(ERROR) << "Failed to delete existing Keystone bundle path.";
    return false;
  }
  if (!base::CreateDirectory(*folder)) {
    LOG(ERROR) << "Failed to create '" << folder->string()
               << "' directory: " << std::strerror(errno);
    return false;
  }
  if (system) {
    for (const std::filesystem::path& path : {folder->parent_path(), *folder}) {
      if (!GiveToRootWithMode0755(path)) {
        LOG(ERROR) << "Failed to set permissions to drwxr-xr-x at " << path.string();
        return false;
      }
    }
  }
  if (!CopyDir(source, *folder, /*world_readable=*/system)) {
    LOG(ERROR) << "Copying keystone bundle '" << source.string() << "' to '" << bundle.string()
               << "' failed.";
    return false;
  }
  if (!RemoveQuarantineAttributes(bundle))
    VLOG(1) << "Gatekeeper may prompt for Keystone shim.";

  const std::optional<std::filesystem::path> library = LibraryFolderPath(scope);
  if (!library)
    return false;
  std::vector<std::filesystem::path> legacy;
  if (system)
    legacy.push_back(*library / "LaunchDaemons" / "org.chromium.Keystone.daemon.plist");
  legacy.push_back(*library / "LaunchAgents" / "org.chromium.Keystone.agent.plist");
  legacy.push_back(*library / "LaunchAgents" / "org.chromium.Keystone.xpcservice.plist");
  for (const std::filesystem::path& plist : legacy) {
    if (!foundation::ReplaceWithEmptyPlist(plist))
      return false;
  }
  return true;
}

}  // namespace updater
