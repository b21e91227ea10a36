// Stand-in for the updater platform's named system lock: a lock that at most one holder owns at a
// time. On Linux it is an flock(2) on a file named after the lock, in a folder that only the lock's
// owner can write and a file only that owner can open: system-scope locks in a folder of root's,
// user-scope locks in a private folder of the effective user's. As with the platform's locks, which
// live in the caller's bootstrap namespace, locks of one name taken by different users never meet,
// and nobody else can hold or block them.
#ifndef PLATFORM_UPDATER_SCOPED_LOCK_H_
#define PLATFORM_UPDATER_SCOPED_LOCK_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/scoped_temp_dir.h"

namespace updater {

enum class LockScope { kUser, kSystem };

class ScopedLock {
 public:
  // Waits up to `timeout` for the lock called `name` in `scope`, and never longer, whatever lies
  // at its name. Null when it stays taken, when the name is not a plain file name, or when the
  // scope's folder or the lock file is not one that only the lock's owner controls (a system-scope
  // lock is root's alone). The lock is held until destruction.
  static std::unique_ptr<ScopedLock> Create(std::string_view name,
                                            LockScope scope,
                                            std::chrono::milliseconds timeout);

  ~ScopedLock();
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

  const std::string& name() const { return name_; }

 private:
  ScopedLock(std::string name, int fd);

  std::string name_;
  int fd_;
};

// The folder that holds the locks of `scope` for the effective user: "/run/updater-locks" (root's)
// for the system scope, "~/.updater-locks" (home from the password database) for the user scope.
// Empty when the user has no home folder. Made on first use.
std::optional<std::filesystem::path> LockFolder(LockScope scope);

// While it lives, the lock folders lie in a fresh temporary folder (path()): "system" for the
// system scope and "user-" + the effective user id for the user scope.
class ScopedLockFolderForTesting {
 public:
  ScopedLockFolderForTesting();
  ~ScopedLockFolderForTesting();
  ScopedLockFolderForTesting(const ScopedLockFolderForTesting&) = delete;
  ScopedLockFolderForTesting& operator=(const ScopedLockFolderForTesting&) = delete;

  const std::filesystem::path& path() const { return folder_.GetPath(); }

 private:
  base::ScopedTempDir folder_;
};

}  // namespace updater

#endif  // PLATFORM_UPDATER_SCOPED_LOCK_H_
