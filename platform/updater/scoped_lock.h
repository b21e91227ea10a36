// Stand-in for the updater platform's named system lock: a lock that at most one holder, in any
// process of the machine, owns at a time. On Linux it is an flock(2) on a file named after the
// lock.
#ifndef PLATFORM_UPDATER_SCOPED_LOCK_H_
#define PLATFORM_UPDATER_SCOPED_LOCK_H_

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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

  // Folder of the lock files ("/tmp" unless replaced); std::nullopt restores the default.
  static void SetLockFolderForTesting(std::optional<std::filesystem::path> folder);

 private:
  ScopedLock(std::string name, int fd);

  std::string name_;
  int fd_;
};

}  // namespace updater

#endif  // PLATFORM_UPDATER_SCOPED_LOCK_H_
