#include "platform/updater/service/updater_setup.h"

#include <errno.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <system_error>
#include <vector>

#include "platform/base/owned_folder.h"
#include "platform/updater/copy_dir.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

bool Fail(std::string* error, const std::string& what) {
  *error = what;
  return false;
}

// Makes the install folder and what leads to it. In a system install each folder from the first
// missing one down is root's, and existing folders on the way must be root's alone.
bool PrepareFolders(const fs::path& folder, bool system, std::string* error) {
  std::error_code code;
  if (!system) {
    fs::create_directories(folder, code);
    return !code || Fail(error, "cannot create " + folder.string() + ": " + code.message());
  }
  fs::path current;
  for (const fs::path& part : folder) {
    current /= part;
    if (current == current.root_path())
      continue;
    if (!base::EnsureOwnedFolder(current, 0, 0755))
      return Fail(error,
                  "unsafe or unusable folder " + current.string() + ": " + std::strerror(errno));
  }
  return true;
}

// Gives everything in the copied bundle to root, links themselves included.
bool GiveToRoot(const fs::path& bundle, std::string* error) {
  std::error_code code;
  if (lchown(bundle.c_str(), 0, 0) != 0)
    return Fail(error, "cannot give " + bundle.string() + " to root");
  for (fs::recursive_directory_iterator it(bundle, code), end; !code && it != end;
       it.increment(code)) {
    if (lchown(it->path().c_str(), 0, 0) != 0)
      return Fail(error, "cannot give " + it->path().string() + " to root");
  }
  return !code || Fail(error, "cannot list " + bundle.string() + ": " + code.message());
}

}  // namespace

bool InstallUpdaterBundle(const InstallLayout& layout, std::string* error) {
  const fs::path version_folder = layout.install_folder / layout.version;
  if (!PrepareFolders(version_folder, layout.system, error))
    return false;
  const fs::path destination = version_folder / layout.source_bundle.filename();
  // Copied aside first, so that a failed copy leaves the installed version as it was.
  const fs::path staging = version_folder / ".staging";
  std::error_code code;
  fs::remove_all(staging, code);
  if (mkdir(staging.c_str(), 0700) != 0 ||
      !CopyDir(layout.source_bundle, staging, /*world_readable=*/true)) {
    fs::remove_all(staging, code);
    return Fail(error, "cannot copy " + layout.source_bundle.string());
  }
  const fs::path copied = staging / layout.source_bundle.filename();
  if (layout.system && !GiveToRoot(copied, error))
    return false;
  const fs::path launcher = copied / layout.launcher;
  struct stat info;
  if (layout.system && lstat(launcher.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      chmod(launcher.c_str(), 04755) != 0) {
    return Fail(error, "cannot make " + launcher.string() + " set-user-id");
  }
  const fs::path old = destination.string() + ".old";
  fs::remove_all(old, code);
  if (lstat(destination.c_str(), &info) == 0 && rename(destination.c_str(), old.c_str()) != 0)
    return Fail(error, "cannot move the older " + destination.string() + " aside");
  if (rename(copied.c_str(), destination.c_str()) != 0)
    return Fail(error, "cannot put " + destination.string() + " in place");
  fs::remove_all(old, code);
  fs::remove_all(staging, code);

  // Current is replaced in one step, so a client never finds it missing.
  const fs::path current = layout.install_folder / "Current";
  const fs::path new_current = layout.install_folder / ".Current.new";
  unlink(new_current.c_str());
  if (symlink(layout.version.c_str(), new_current.c_str()) != 0 ||
      (layout.system && lchown(new_current.c_str(), 0, 0) != 0)) {
    return Fail(error, "cannot make " + new_current.string());
  }
  if (lstat(current.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    fs::remove_all(current, code);
  if (rename(new_current.c_str(), current.c_str()) != 0)
    return Fail(error, "cannot make " + current.string());
  return true;
}

}  // namespace updater
