/*
 * Copies a folder tree depth first and strips one extended attribute from a tree. CopyDir accepts
 * only a real folder, then hands it to CopyEntry, which calls itself for the children of each
 * folder it meets. Nothing is rolled back, so a failure leaves in place what was copied before it.
 */
#include "platform/updater/copy_dir.h"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/base/file_util.h"

namespace updater {
namespace {

bool CopyEntry(const std::filesystem::path& from,
               const std::filesystem::path& to,
               bool world_readable) {
  struct stat info;
  if (::lstat(from.c_str(), &info) != 0)
    return false;
  const mode_t executable = world_readable ? 0755 : 0700;
  const mode_t plain = world_readable ? 0644 : 0600;
  std::error_code error;
  if (S_ISLNK(info.st_mode)) {
    std::filesystem::copy_symlink(from, to, error);
    return !error;
  }
  if (S_ISREG(info.st_mode)) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::none, error);
    // One execute bit is enough: a source of mode 0500 becomes 0755 or 0700. The chmod sets the
    // exact mode, whatever the umask.
    return !error && ::chmod(to.c_str(), (info.st_mode & 0111) ? executable : plain) == 0;
  }
  if (!S_ISDIR(info.st_mode))
    return true;
  // An existing target makes mkdir fail, so two trees are not merged. The new folder is closed to
  // others until its children are in, and gets its final mode last.
  if (::mkdir(to.c_str(), 0700) != 0)
    return false;
  for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
    if (!CopyEntry(entry.path(), to / entry.path().filename(), world_readable))
      return false;
  }
  return !error && ::chmod(to.c_str(), executable) == 0;
}

bool RemoveAttribute(const std::filesystem::path& path) {
  return ::lremovexattr(path.c_str(), kQuarantineAttribute) == 0 || errno == ENODATA ||
         errno == ENOTSUP;
}

}  // namespace

bool CopyDir(const std::filesystem::path& from,
             const std::filesystem::path& to,
             bool world_readable) {
  struct stat info;
  if (::lstat(from.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return false;
  return CopyEntry(from, to / from.filename(), world_readable);
}

bool RemoveQuarantineAttributes(const std::filesystem::path& path) {
  bool removed = RemoveAttribute(path);
  std::error_code error;
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return removed;
  for (std::filesystem::recursive_directory_iterator it(path, error), end; !error && it != end;
       it.increment(error)) {
    // The call stands before the && so that it still runs for later entries after one has failed.
    removed = RemoveAttribute(it->path()) && removed;
  }
  return removed && !error;
}

}  // namespace updater
