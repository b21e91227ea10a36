#include "platform/base/owned_folder.h"

#include <errno.h>
#include <sys/stat.h>

namespace base {

bool EnsureOwnedFolder(const std::filesystem::path& path, uid_t owner, mode_t mode) {
  // mkdir applies the umask; a folder we make gets its exact mode below.
  const bool made = mkdir(path.c_str(), mode) == 0;
  if (!made && errno != EEXIST)
    return false;
  if (made && chmod(path.c_str(), mode) != 0)
    return false;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0)
    return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  const mode_t permissions = info.st_mode & 07777;
  if (info.st_uid != owner || (permissions & (S_IWGRP | S_IWOTH)) != 0 ||
      (permissions & ~mode) != 0) {
    errno = EPERM;
    return false;
  }
  return true;
}

}  // namespace base
