#include "platform/updater/scoped_lock.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "gtest/gtest.h"

namespace updater {
namespace {

using namespace std::chrono_literals;

class ScopedLockTest : public ::testing::Test {
 protected:
  ScopedLockFolderForTesting folder_;
};

// Tries the lock from a child process; answers whether the child got it.
bool ChildGetsLock(const std::string& name) {
  pid_t child = fork();
  if (child == 0)
    _exit(ScopedLock::Create(name, 0ms) ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ScopedLockTest, ExcludesOtherProcessesUntilReleased) {
  std::unique_ptr<ScopedLock> held = ScopedLock::Create("a.lock", 0ms);
  ASSERT_NE(held, nullptr);
  EXPECT_FALSE(ChildGetsLock("a.lock"));
  EXPECT_TRUE(ChildGetsLock("b.lock"));
  held.reset();
  EXPECT_TRUE(ChildGetsLock("a.lock"));
}

TEST_F(ScopedLockTest, NamesThatAreNotFileNamesAreRefused) {
  for (const char* name : {"", ".", "..", "../escape.lock", "a/b.lock"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ScopedLock::Create(name, 0ms), nullptr);
  }
  EXPECT_FALSE(std::filesystem::exists(folder_.path().parent_path() / "escape.lock"));
}

TEST_F(ScopedLockTest, SymbolicLinkInPlaceOfTheLockFileIsRefused) {
  std::filesystem::create_symlink(folder_.path() / "elsewhere",
                                  folder_.path() / ("link.lock." + std::to_string(geteuid())));
  EXPECT_EQ(ScopedLock::Create("link.lock", 0ms), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "elsewhere"));
}

// Runs `body` in a child process as an unprivileged user; answers whether it exited with 0.
bool RunAsOtherUser(const std::function<bool()>& body) {
  pid_t child = fork();
  if (child == 0)
    _exit(setgid(65534) == 0 && setuid(65534) == 0 && body() ? 0 : 1);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(ScopedLockTest, UsersNeitherShareNorHoldEachOthersLocks) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to act as two users";
  // A shared folder, as /tmp is.
  ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
  std::unique_ptr<ScopedLock> held = ScopedLock::Create("a.lock", 0ms);
  ASSERT_NE(held, nullptr);
  EXPECT_TRUE(RunAsOtherUser([] { return ScopedLock::Create("a.lock", 0ms) != nullptr; }));
  held.reset();

  // Another user places a file, and holds it, under root's name for a lock.
  const std::filesystem::path root_file = folder_.path() / "b.lock.0";
  int ready[2], release[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(release), 0);
  pid_t squatter = fork();
  if (squatter == 0) {
    char byte = 0;
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(1);
    const int fd = open(root_file.c_str(), O_RDONLY | O_CREAT, 0644);
    if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "x", 1) != 1)
      _exit(1);
    _exit(read(release[0], &byte, 1) == 1 ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::unique_ptr<ScopedLock> root_lock = ScopedLock::Create("b.lock", 0ms);
  EXPECT_NE(root_lock, nullptr);
  struct stat info;
  ASSERT_EQ(stat(root_file.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 0u);
  ASSERT_EQ(write(release[1], "x", 1), 1);
  int status = 0;
  waitpid(squatter, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int fd : {ready[0], ready[1], release[0], release[1]})
    close(fd);
}

}  // namespace
}  // namespace updater
