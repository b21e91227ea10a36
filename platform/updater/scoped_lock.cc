#include "platform/updater/scoped_lock.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/regular_file.h"

namespace updater {
namespace {

constexpr char kSystemLockFolder[] = "/run/updater-locks";
constexpr char kUserLockFolder[] = ".updater-locks";

std::mutex& OverrideLock() {
  static std::mutex lock;
  return lock;
}

// Guarded by OverrideLock().
std::optional<std::filesystem::path>& FolderOverride() {
  static std::optional<std::filesystem::path> folder;
  return folder;
}

constexpr std::chrono::milliseconds kRetryInterval(10);

// Whom a scope's folder and files must belong to, and the mode bits they must not have: nobody
// else may write the system folder, nobody else may enter a user's.
struct Owner {
  uid_t uid;
  mode_t forbidden_folder_bits;
};

Owner OwnerOf(LockScope scope) {
  return scope == LockScope::kSystem ? Owner{0, S_IWGRP | S_IWOTH} : Owner{geteuid(), 077};
}

// Opens the scope's folder, making it when missing, without following a link at its path; -1 when
// what lies there is not a folder of the owner with safe mode bits.
int OpenLockFolder(const std::filesystem::path& path, const Owner& owner) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      struct stat info;
      if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner.uid &&
          (info.st_mode & owner.forbidden_folder_bits) == 0)
        return fd;
      close(fd);
      return -1;
    }
    if (errno != ENOENT || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
      return -1;
  }
  return -1;
}

// Opens (creating) the lock file in `folder`: a regular file of the owner that nobody else can
// open. Anything else at the name is replaced where possible; the open never blocks, not even on a
// FIFO, and never follows a link.
int OpenLockFile(int folder, const std::string& name, const Owner& owner) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int fd = openat(folder, name.c_str(),
                          O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
      return -1;
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == owner.uid &&
        (info.st_mode & 077) == 0)
      return fd;
    close(fd);
    // A fresh file, so that no descriptor opened while the old one was reachable can hold it.
    if (unlinkat(folder, name.c_str(), 0) != 0)
      return -1;
  }
  return -1;
}

}  // namespace

std::optional<std::filesystem::path> LockFolder(LockScope scope) {
  {
    std::lock_guard<std::mutex> hold(OverrideLock());
    if (const std::optional<std::filesystem::path>& root = FolderOverride()) {
      return scope == LockScope::kSystem ? *root / "system"
                                         : *root / ("user-" + std::to_string(geteuid()));
    }
  }
  if (scope == LockScope::kSystem)
    return std::filesystem::path(kSystemLockFolder);
  const passwd* entry = getpwuid(geteuid());
  if (!entry || !entry->pw_dir || entry->pw_dir[0] != '/')
    return std::nullopt;
  return std::filesystem::path(entry->pw_dir) / kUserLockFolder;
}

std::unique_ptr<ScopedLock> ScopedLock::Create(std::string_view name,
                                               LockScope scope,
                                               std::chrono::milliseconds timeout) {
  if (!base::IsPlainFileName(name))
    return nullptr;
  const std::optional<std::filesystem::path> folder_path = LockFolder(scope);
  if (!folder_path)
    return nullptr;
  const Owner owner = OwnerOf(scope);
  if (owner.uid != geteuid())
    return nullptr;
  const int folder = OpenLockFolder(*folder_path, owner);
  if (folder < 0)
    return nullptr;
  const int fd = OpenLockFile(folder, std::string(name), owner);
  close(folder);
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
  // A test must never fall back to the real folders.
  if (!folder_.CreateUniqueTempDir())
    std::abort();
  std::lock_guard<std::mutex> hold(OverrideLock());
  FolderOverride() = folder_.GetPath();
}

ScopedLockFolderForTesting::~ScopedLockFolderForTesting() {
  std::lock_guard<std::mutex> hold(OverrideLock());
  FolderOverride().reset();
}

}  // namespace updater
