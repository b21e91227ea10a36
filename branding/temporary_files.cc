/*
 * Creates uniquely named files and folders, and deletes old ones that follow the same naming
 * scheme. Creation goes through a process-wide table of calls and reports failure through errno,
 * so a caller must read errno before it makes other calls. Clean-up opens each folder once, then
 * checks and deletes its entries relative to that descriptor.
 */
#include "branding/temporary_files.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "branding/derived_names.h"

namespace branding {
namespace {

constexpr TemporaryFileCalls kSystemCalls = {&::mkstemp, &::mkdtemp};
const TemporaryFileCalls* g_calls = &kSystemCalls;

}  // namespace

// The table is kept by pointer, not copied, so it must outlive its use. The swap takes no lock and
// belongs where no other thread is creating files.
void SetTemporaryFileCallsForTesting(const TemporaryFileCalls* calls) {
  g_calls = calls ? calls : &kSystemCalls;
}

int CreateAndOpenFdForTemporaryFileInDir(const std::filesystem::path& folder,
                                         std::filesystem::path* path) {
  const std::string name_template =
      (folder / TemporaryFileName(kNewTemporaryFileIdentifier)).string();
  std::string name;
  int fd;
  do {
    // A failed call may have changed the template.
    name = name_template;
    fd = g_calls->mkstemp(name.data());
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0)
    *path = name;
  return fd;
}

bool CreateNewTempDirectory(std::filesystem::path* new_folder) {
  std::error_code error;
  const std::filesystem::path temp = std::filesystem::temp_directory_path(error);
  if (error) {
    // Callers are promised errno, while the library reports through its own error object.
    errno = error.value();
    return false;
  }
  std::string name = (temp / TemporaryFileName(kNewTemporaryFileIdentifier)).string();
  if (!g_calls->mkdtemp(name.data()))
    return false;
  *new_folder = name;
  return true;
}

int DeleteOldTemporaryFiles(const std::vector<std::filesystem::path>& folders, time_t cutoff) {
  const std::string pattern = TemporaryFileName(kOldTemporaryFilesPattern);
  int deleted = 0;
  for (const std::filesystem::path& folder : folders) {
    const int folder_fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0)
      continue;
    // On success the listing owns folder_fd and closedir closes it; only the failure branch closes
    // it by hand.
    DIR* listing = fdopendir(folder_fd);
    if (!listing) {
      close(folder_fd);
      continue;
    }
    while (const dirent* entry = readdir(listing)) {
      if (fnmatch(pattern.c_str(), entry->d_name, 0) != 0)
        continue;
      struct stat info;
      // A link is examined itself, not its target, and so fails the regular-file test. The limit
      // is strict: a file modified exactly at `cutoff` stays.
      if (fstatat(folder_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
          !S_ISREG(info.st_mode) || info.st_mtime >= cutoff) {
        continue;
      }
      if (unlinkat(folder_fd, entry->d_name, 0) == 0)
        ++deleted;
    }
    closedir(listing);
  }
  return deleted;
}

}  // namespace branding
