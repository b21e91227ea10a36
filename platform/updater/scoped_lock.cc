#include "platform/updater/scoped_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <optional>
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

}  // namespace

std::unique_ptr<ScopedLock> ScopedLock::Create(std::string_view name,
                                               std::chrono::milliseconds timeout) {
  if (!base::IsPlainFileName(name))
    return nullptr;
  std::filesystem::path path = LockFolder() / std::string(name);
  // Read access suffices for flock, so a lock file created by another user still works.
  int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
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
