#include "platform/updater/scoped_lock.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
  std::filesystem::create_symlink(folder_.path() / "elsewhere", folder_.path() / "link.lock");
  EXPECT_EQ(ScopedLock::Create("link.lock", 0ms), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "elsewhere"));
}

}  // namespace
}  // namespace updater
