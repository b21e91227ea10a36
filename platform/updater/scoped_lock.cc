#include "platform/updater/scoped_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/base/regular_file.h"

namespace updater {
namespace {

std::mutex& FolderLock() {
  static std::mutex lock;
  return lock;
}

// Guarded by FolderLock().
std::optional<std::filesystem::path>& FolderOverride() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

std::filesystem::path LockFolder() {
  std::lock_guard<std::mutex> hold(FolderLock());
  return FolderOverride().value_or("/tmp");
}

constexpr std::chrono::milliseconds kRetryInterval(10);

// Opens (creating) the lock file, which must be a regular file of the effective user. A file that
// someone else placed under that name is removed where the folder allows it and made anew, so that
// nobody can hold root's locks.
int OpenLockFile(const std::filesystem::path& path) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      struct stat info;
      if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid())
        return fd;
      close(fd);
    } else if (errno != EACCES) {
      // EACCES is also how a sticky folder refuses to open another user's file.
      return -1;
    }
    if (unlink(path.c_str()) != 0)
      return -1;
  }
  return -1;
}

}  // namespace

std::unique_ptr<ScopedLock> ScopedLock::Create(std::string_view name,
                                               std::chrono::milliseconds timeout) {
  if (!base::IsPlainFileName(name))
    return nullptr;
  const int fd = OpenLockFile(LockFolder() / (std::string(name) + "." + std::to_string(geteuid())));
  if (fd < 0)
    return nullptr;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0)
      return std::unique_ptr<ScopedLock>(new ScopedLock(std::string(name), fd));
    if (errno != EWOULDBLOCK && errno != EINTR)
      break;
    auto now = std::chrono::steady_clock::now();
    if (now >= deadline)
      break;
    std::this_thread::sleep_for(
        std::min<std::chrono::steady_clock::duration>(kRetryInterval, deadline - now));
  }
  close(fd);
  return nullptr;
}

ScopedLock::ScopedLock(std::string name, int fd) : name_(std::move(name)), fd_(fd) {}

ScopedLock::~ScopedLock() {
  // Closing the only descriptor of the open file releases the lock.
  close(fd_);
}

ScopedLockFolderForTesting::ScopedLockFolderForTesting() {
  // A test must never fall back to the real folder.
  if (!folder_.CreateUniqueTempDir())
    std::abort();
  std::lock_guard<std::mutex> hold(FolderLock());
  FolderOverride() = folder_.GetPath();
}

ScopedLockFolderForTesting::~ScopedLockFolderForTesting() {
  std::lock_guard<std::mutex> hold(FolderLock());
  FolderOverride().reset();
}

}  // namespace updater
