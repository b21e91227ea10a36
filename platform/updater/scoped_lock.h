// Stand-in for the updater platform's named system lock: a lock that at most one holder, among the
// processes of one user of the machine, owns at a time. On Linux it is an flock(2) on a file named
// after the lock and the effective user, owned by that user: as with the platform's locks, which
// live in the caller's bootstrap namespace, locks of one name taken by different users never meet,
// and no user can hold another's.
#ifndef PLATFORM_UPDATER_SCOPED_LOCK_H_
#define PLATFORM_UPDATER_SCOPED_LOCK_H_

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/scoped_temp_dir.h"

namespace updater {

class ScopedLock {
 public:
  // Waits up to `timeout` for the lock called `name`; null when it stays taken, or when the name is
  // not a plain file name or the lock file cannot be opened. The lock is held until destruction.
  static std::unique_ptr<ScopedLock> Create(std::string_view name,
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

// While it lives, lock files lie in a fresh temporary folder (normally "/tmp"), removed at the end.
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
