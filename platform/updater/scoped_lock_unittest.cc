/*
 * Checks the named lock against the real file system, with the lock folders redirected into a
 * fresh temporary folder by the fixture. Contention and opens that might block are tried from
 * forked children, which inherit the redirection and report back through their exit status alone.
 * The planting tests first put something at a lock's file or folder path, then check both the
 * outcome and that a decoy folder stayed empty. Tests that need two users must run as root, since
 * a child has to change its uid, and are skipped otherwise.
 */
#include "platform/updater/scoped_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "gtest/gtest.h"

namespace updater {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Stands for a user other than root, as the tests that use it run as root; the children take it as
// their group id too.
constexpr uid_t kOtherUser = 65534;

class ScopedLockTest : public ::testing::Test {
 protected:
  // The dereference needs no check: while folder_ lives, LockFolder answers from the override and
  // never reaches the password lookup that can come back empty.
  fs::path Folder(LockScope scope) const { return *LockFolder(scope); }

  ScopedLockFolderForTesting folder_;
};

// Runs `body` in a child process, as `uid` unless that is 0; answers whether it exited with 0.
bool InChild(const std::function<bool()>& body, uid_t uid = 0) {
  // The child gets a copy of the parent's memory, folder override included, so both sides resolve
  // a scope to the same temporary root.
  pid_t child = fork();
  if (child == 0) {
    // The group has to change first, because after setuid has given up root the setgid would be
    // denied.
    if (uid != 0 && (setgid(uid) != 0 || setuid(uid) != 0))
      _exit(2);
    // _exit ends the child here, so it neither goes on with the test nor runs exit handlers copied
    // from the parent.
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Exit status 0 is kTaken, another exit status kRefused, and an end by signal kHung.
enum class Outcome { kTaken, kRefused, kHung };

// Tries the lock from a child process. An open that blocks, which no timeout bounds, is cut off
// by an alarm far past the timeout asked for.
Outcome TryInChild(const std::string& name, LockScope scope, uid_t uid = 0) {
  pid_t child = fork();
  if (child == 0) {
    if (uid != 0 && (setgid(uid) != 0 || setuid(uid) != 0))
      _exit(2);
    // SIGALRM kills the child by default, which the parent sees as a signal and not as an exit
    // status; 60 s leaves ample room over the 200 ms timeout.
    alarm(60);
    _exit(ScopedLock::Create(name, scope, 200ms) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status))
    return Outcome::kHung;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? Outcome::kTaken : Outcome::kRefused;
}

TEST_F(ScopedLockTest, ExcludesOtherProcessesUntilReleased) {
  std::unique_ptr<ScopedLock> held = ScopedLock::Create("a.lock", LockScope::kUser, 0ms);
  ASSERT_NE(held, nullptr);
  // The child inherits the held descriptor, but Create opens the file again, and flock treats
  // separate opens as rivals. The child's exit does not free the parent's lock, as the parent
  // still has its own descriptor open.
  EXPECT_EQ(TryInChild("a.lock", LockScope::kUser), Outcome::kRefused);
  EXPECT_EQ(TryInChild("b.lock", LockScope::kUser), Outcome::kTaken);
  held.reset();
  EXPECT_EQ(TryInChild("a.lock", LockScope::kUser), Outcome::kTaken);
}

TEST_F(ScopedLockTest, NamesThatAreNotFileNamesAreRefused) {
  for (const char* name : {"", ".", "..", "../escape.lock", "a/b.lock"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ScopedLock::Create(name, LockScope::kUser, 0ms), nullptr);
  }
  // Joined to the user folder, "../escape.lock" would land directly in the temporary root, so a
  // leak would show here.
  EXPECT_FALSE(fs::exists(folder_.path() / "escape.lock"));
}

TEST_F(ScopedLockTest, FolderAndFileAreTheOwnersAloneWhateverTheUmask) {
  // With no umask the modes come from the mkdir and open arguments alone; it is restored before
  // the first assertion, so that a failure can't leave it set for later tests.
  const mode_t old_umask = umask(0);
  std::unique_ptr<ScopedLock> held = ScopedLock::Create("a.lock", LockScope::kUser, 0ms);
  umask(old_umask);
  ASSERT_NE(held, nullptr);
  struct stat folder, file;
  ASSERT_EQ(lstat(Folder(LockScope::kUser).c_str(), &folder), 0);
  EXPECT_TRUE(S_ISDIR(folder.st_mode));
  EXPECT_EQ(folder.st_mode & 07777, 0700u);
  EXPECT_EQ(folder.st_uid, geteuid());
  ASSERT_EQ(lstat((Folder(LockScope::kUser) / "a.lock").c_str(), &file), 0);
  EXPECT_TRUE(S_ISREG(file.st_mode));
  EXPECT_EQ(file.st_mode & 07777, 0600u);
}

// Only the owner can put anything at a lock's name; what it left there never blocks the open.
TEST_F(ScopedLockTest, WhateverLiesAtTheNameIsReplacedOrRefusedWithoutBlocking) {
  // Taken only to make the user folder in which the cases plant their entries; the lock itself is
  // released at the end of the statement.
  ASSERT_NE(ScopedLock::Create("made.lock", LockScope::kUser, 0ms), nullptr);
  const fs::path folder = Folder(LockScope::kUser);
  const fs::path outside = folder_.path() / "outside";
  ASSERT_TRUE(fs::create_directory(outside));
  // The FIFO and the too open file can be opened, fail the checks on type or mode, and are
  // unlinked so that a second attempt makes a fresh file. With the directory and the link the open
  // itself fails, and Create gives up without replacing them.
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> plant;
    Outcome outcome;
  } cases[] = {
      {"fifo", [](const fs::path& p) { mkfifo(p.c_str(), 0600); }, Outcome::kTaken},
      {"file others may open",
       [](const fs::path& p) {
         close(open(p.c_str(), O_CREAT | O_WRONLY, 0644));
         // The umask may have narrowed the mode given to open, for example 0644 to 0600 under 077,
         // which would leave nothing to replace; chmod ignores the umask.
         chmod(p.c_str(), 0644);
       },
       Outcome::kTaken},
      {"directory", [](const fs::path& p) { fs::create_directory(p); }, Outcome::kRefused},
      {"link", [&](const fs::path& p) { fs::create_symlink(outside / "target", p); },
       Outcome::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string(c.name) + ".lock";
    c.plant(folder / name);
    EXPECT_EQ(TryInChild(name, LockScope::kUser), c.outcome);
    if (c.outcome == Outcome::kTaken) {
      struct stat info;
      // Releasing a lock leaves its file in place, so the replacement can still be examined after
      // the child is gone.
      ASSERT_EQ(lstat((folder / name).c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 077, 0u);
    }
  }
  // Following the planted link would have created "target" in here.
  EXPECT_TRUE(fs::is_empty(outside));
}

// The lock folders lie where others may make entries, as under /tmp; whatever another user puts
// at a folder's path is refused at once and nothing is written through it.
TEST_F(ScopedLockTest, FolderPlantedByAnotherUserIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to act as two users";
  // World-writable, so the other user can plant entries; the sticky bit keeps users from removing
  // each other's.
  ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
  const fs::path theirs = folder_.path() / "theirs";
  ASSERT_TRUE(InChild([&] { return mkdir(theirs.c_str(), 0777) == 0; }, kOtherUser));
  // The last two cases show the difference between the scopes. The system scope forbids the bits
  // 022 and the user scope 077: 0777 fails both, while 0755 & 022 is 0 but 0755 & 077 is 055, so
  // only the system scope accepts it.
  struct Case {
    const char* name;
    std::function<bool(const fs::path&)> plant;
    uid_t by;
    Outcome system, user;
  } cases[] = {
      {"their folder", [](const fs::path& p) { return mkdir(p.c_str(), 0700) == 0; }, kOtherUser,
       Outcome::kRefused, Outcome::kRefused},
      {"their fifo", [](const fs::path& p) { return mkfifo(p.c_str(), 0666) == 0; }, kOtherUser,
       Outcome::kRefused, Outcome::kRefused},
      {"their link to their folder",
       [&](const fs::path& p) { return symlink(theirs.c_str(), p.c_str()) == 0; }, kOtherUser,
       Outcome::kRefused, Outcome::kRefused},
      {"own folder others may write",
       [](const fs::path& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0777) == 0; },
       0, Outcome::kRefused, Outcome::kRefused},
      {"own folder others may enter",
       [](const fs::path& p) { return mkdir(p.c_str(), 0700) == 0 && chmod(p.c_str(), 0755) == 0; },
       0, Outcome::kTaken, Outcome::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (LockScope scope : {LockScope::kSystem, LockScope::kUser}) {
      const fs::path folder = Folder(scope);
      ASSERT_TRUE(InChild([&] { return c.plant(folder); }, c.by));
      EXPECT_EQ(TryInChild("a.lock", scope), scope == LockScope::kSystem ? c.system : c.user)
          << (scope == LockScope::kSystem ? "system" : "user");
      // Clears the path for the next case. A planted link is removed as a link, so "theirs"
      // survives for the check at the end.
      fs::remove_all(folder);
    }
  }
  EXPECT_TRUE(fs::is_empty(theirs));
}

TEST_F(ScopedLockTest, UsersNeitherShareNorHoldEachOthersLocks) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to act as two users";
  // A shared parent, as /tmp is.
  ASSERT_EQ(chmod(folder_.path().c_str(), 01777), 0);
  std::unique_ptr<ScopedLock> user = ScopedLock::Create("a.lock", LockScope::kUser, 0ms);
  std::unique_ptr<ScopedLock> system = ScopedLock::Create("a.lock", LockScope::kSystem, 0ms);
  ASSERT_NE(user, nullptr);
  ASSERT_NE(system, nullptr);
  // The other user's own lock of that name is separate; root's system lock is out of reach, and
  // so is its file, which would otherwise do for an flock of the other user's.
  EXPECT_EQ(TryInChild("a.lock", LockScope::kUser, kOtherUser), Outcome::kTaken);
  // Released first, so that the refusal below comes from who the caller is and not from
  // contention.
  system.reset();
  EXPECT_EQ(TryInChild("a.lock", LockScope::kSystem, kOtherUser), Outcome::kRefused);
  const fs::path root_file = Folder(LockScope::kSystem) / "a.lock";
  // EACCES shows that the file is still there but out of reach; a missing file would give ENOENT.
  EXPECT_TRUE(
      InChild([&] { return open(root_file.c_str(), O_RDONLY | O_NONBLOCK) < 0 && errno == EACCES; },
              kOtherUser));
  EXPECT_EQ(TryInChild("a.lock", LockScope::kSystem), Outcome::kTaken);
}

}  // namespace
}  // namespace updater
