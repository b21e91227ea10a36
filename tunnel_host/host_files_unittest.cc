/*
 * Exercises the file checks, the whole-file write and the first-line read on real entries in a
 * ScratchDir made by each test. The tests plant links, folders, FIFOs and files of another user,
 * then check both the returned value and what is left on disk. Those that change ownership skip
 * themselves without root, and one lowers a process-wide limit that it must restore before it goes
 * on.
 */
#include "tunnel_host/host_files.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "tunnel_host/test_util.h"

namespace tunnel_host {
namespace {

// Must differ from the effective user of the run; chown takes the bare number, so no account need
// exist.
constexpr uid_t kOtherUser = 65534;

// Uses lstat, so a link would show its own mode. The mask drops the file type and keeps the
// permission, setuid, setgid and sticky bits.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Ownership by someone else needs chown, which only root may do.
#define REQUIRE_ROOT()                                           \
  if (geteuid() != 0) {                                          \
    GTEST_SKIP() << "needs root to give a file to another user"; \
  }

TEST(WriteFileWholeTest, CreatesAndReplacesWithTheGivenMode) {
  ScratchDir dir;
  std::string path = dir.Path("wg98.conf");
  ASSERT_EQ(WriteFileWhole(path, "one\n", 0600).status, WriteStatus::kWritten);
  EXPECT_EQ(ReadFile(path), "one\n");
  EXPECT_EQ(ModeOf(path), 0600u);

  // Loosens the old file first, so that 0600 afterwards can only come from the argument and not
  // from the file replaced.
  chmod(path.c_str(), 0666);
  ASSERT_EQ(WriteFileWhole(path, "two\n", 0600).status, WriteStatus::kWritten);
  EXPECT_EQ(ReadFile(path), "two\n");
  EXPECT_EQ(ModeOf(path), 0600u);
  // No temporary file is left beside it.
  int entries = 0;
  // A leftover temporary file would carry a suffix after the target's name and raise the count to
  // 2.
  for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// The target is a regular file of this user, so a check that followed the link would accept it;
// refusal shows that the link itself is judged.
TEST(WriteFileWholeTest, RefusesALinkAndLeavesItsTargetAlone) {
  ScratchDir dir;
  std::string target = dir.Path("target");
  WriteFile(target, "precious");
  std::string path = dir.Path("wg98.conf");
  ASSERT_EQ(symlink(target.c_str(), path.c_str()), 0);
  WriteResult result = WriteFileWhole(path, "PostUp = id\n", 0600);
  EXPECT_EQ(result.status, WriteStatus::kRefused);
  EXPECT_NE(result.error.find(path), std::string::npos);
  EXPECT_EQ(ReadFile(target), "precious");

  // Following this link would give ENOENT, which looks like a free path; lstat still finds the
  // link.
  std::string dangling = dir.Path("dangling");
  ASSERT_EQ(symlink(dir.Path("nowhere").c_str(), dangling.c_str()), 0);
  EXPECT_EQ(WriteFileWhole(dangling, "x", 0600).status, WriteStatus::kRefused);
  EXPECT_FALSE(EntryExists(dir.Path("nowhere")));
}

// This user owns both entries, so their type alone causes the refusal.
TEST(WriteFileWholeTest, RefusesAFolderAndAFifo) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.Path("folder").c_str(), 0700), 0);
  EXPECT_EQ(WriteFileWhole(dir.Path("folder"), "x", 0600).status, WriteStatus::kRefused);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(WriteFileWhole(dir.Path("fifo"), "x", 0600).status, WriteStatus::kRefused);
}

// Root could replace this file whatever its permissions, so the refusal must come from the owner
// check.
TEST(WriteFileWholeTest, RefusesAFileOfAnotherUser) {
  REQUIRE_ROOT();
  ScratchDir dir;
  std::string path = dir.Path("wg98.conf");
  WriteFile(path, "theirs");
  ASSERT_EQ(chown(path.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_EQ(WriteFileWhole(path, "mine", 0600).status, WriteStatus::kRefused);
  EXPECT_EQ(ReadFile(path), "theirs");
}

TEST(WriteFileWholeTest, FailedWriteLeavesTheOldFileWhole) {
  ScratchDir dir;
  std::string path = dir.Path("wg98.conf");
  WriteFile(path, "old\n");
  // A file size limit makes the write fail part way, even for root.
  struct rlimit previous;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // Only the soft limit is lowered, so it can be raised again. The new contents are 18 bytes: 8
  // fit, and the write of the rest fails with EFBIG.
  struct rlimit small = previous;
  small.rlim_cur = 8;
  // By default SIGXFSZ would end the test process; ignored, it lets write return the error
  // instead.
  signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  WriteResult result = WriteFileWhole(path, "a longer new file\n", 0600);
  // Restored before the expectations, since the limit would also apply to test output sent to a
  // file.
  setrlimit(RLIMIT_FSIZE, &previous);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_EQ(result.status, WriteStatus::kFailed);
  EXPECT_NE(result.error, "");
  EXPECT_EQ(ReadFile(path), "old\n");
  // The count of 1 shows that the partly written temporary file was removed.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// Nothing lies at the path, so the refusal check passes and mkostemp fails for want of the folder:
// kFailed, not kRefused.
TEST(WriteFileWholeTest, MissingFolderFails) {
  ScratchDir dir;
  EXPECT_EQ(WriteFileWhole(dir.Path("none/wg98.conf"), "x", 0600).status, WriteStatus::kFailed);
}

TEST(FileChecksTest, PrivilegedRunNeedsAPrivateRegularFileOfThisUser) {
  ScratchDir dir;
  std::string path = dir.Path("wg98.conf");
  EXPECT_FALSE(IsSafeForPrivilegedRun(path));  // missing
  WriteFile(path, "x");
  chmod(path.c_str(), 0600);
  EXPECT_TRUE(IsSafeForPrivilegedRun(path));
  chmod(path.c_str(), 0644);
  EXPECT_TRUE(IsSafeForPrivilegedRun(path));
  chmod(path.c_str(), 0620);
  EXPECT_FALSE(IsSafeForPrivilegedRun(path));
  chmod(path.c_str(), 0602);
  EXPECT_FALSE(IsSafeForPrivilegedRun(path));
  // Back to a mode that passes, so the link is rejected for being a link and not for its target's
  // mode.
  chmod(path.c_str(), 0600);
  std::string link = dir.Path("link");
  ASSERT_EQ(symlink(path.c_str(), link.c_str()), 0);
  EXPECT_FALSE(IsSafeForPrivilegedRun(link));
  EXPECT_FALSE(IsSafeForPrivilegedRun(dir.path()));
}

// The checks pass before chown and fail after it with type and mode bits still acceptable, which
// pins the change on the owner. Root can still open the file, so ReadOwnFirstLine gets nullopt
// from its fstat check.
TEST(FileChecksTest, OwnershipMatters) {
  REQUIRE_ROOT();
  ScratchDir dir;
  std::string file = dir.Path("file");
  WriteFile(file, "x");
  chmod(file.c_str(), 0600);
  std::string fifo = dir.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0700), 0);
  EXPECT_TRUE(IsOwnRegularFile(file));
  EXPECT_TRUE(IsOwnFifo(fifo));
  ASSERT_EQ(chown(file.c_str(), kOtherUser, kOtherUser), 0);
  ASSERT_EQ(chown(fifo.c_str(), kOtherUser, kOtherUser), 0);
  EXPECT_FALSE(IsOwnRegularFile(file));
  EXPECT_FALSE(IsAbsentOrOwnRegularFile(file));
  EXPECT_FALSE(IsSafeForPrivilegedRun(file));
  EXPECT_FALSE(IsOwnFifo(fifo));
  EXPECT_EQ(ReadOwnFirstLine(file), std::nullopt);
}

TEST(FileChecksTest, ExistenceFollowsLinksAndCountsFolders) {
  ScratchDir dir;
  EXPECT_TRUE(PathExists(dir.path()));
  EXPECT_FALSE(PathExists(dir.Path("missing")));
  ASSERT_EQ(symlink(dir.path().c_str(), dir.Path("link").c_str()), 0);
  EXPECT_TRUE(PathExists(dir.Path("link")));
  ASSERT_EQ(symlink(dir.Path("missing").c_str(), dir.Path("dangling").c_str()), 0);
  EXPECT_FALSE(PathExists(dir.Path("dangling")));
  // The missing path and the dangling link both fail PathExists, but only the missing one is free
  // to write to.
  EXPECT_TRUE(IsAbsentOrOwnRegularFile(dir.Path("missing")));
  EXPECT_FALSE(IsAbsentOrOwnRegularFile(dir.Path("dangling")));
  // A test that fails for another reason than absence counts as absent.
  WriteFile(dir.Path("file"), "");
  // A regular file used as a folder makes stat fail with ENOTDIR.
  EXPECT_FALSE(PathExists(dir.Path("file") + "/below"));
}

// The empty cases expect a present but empty string, which does not equal nullopt. The 10000-byte
// line exceeds the 4096-byte buffer, so its pieces must be joined and the search for the line feed
// repeated in each.
TEST(ReadOwnFirstLineTest, FirstLineOnly) {
  ScratchDir dir;
  std::string path = dir.Path("status");
  struct Case {
    std::string contents;
    std::string line;
  } cases[] = {
      {"", ""},
      {"{\"a\":1}", "{\"a\":1}"},
      {"first\nsecond\n", "first"},
      {"\nsecond", ""},
      {std::string(10000, 'x') + "\ny", std::string(10000, 'x')},
  };
  for (const Case& c : cases) {
    WriteFile(path, c.contents);
    EXPECT_EQ(ReadOwnFirstLine(path), c.line);
  }
}

// The link already fails at open through O_NOFOLLOW; the FIFO and the folder can be opened and are
// turned away by the type check.
TEST(ReadOwnFirstLineTest, MissingLinkedOrSpecialFilesGiveNothing) {
  ScratchDir dir;
  EXPECT_EQ(ReadOwnFirstLine(dir.Path("missing")), std::nullopt);
  WriteFile(dir.Path("real"), "line");
  ASSERT_EQ(symlink(dir.Path("real").c_str(), dir.Path("link").c_str()), 0);
  EXPECT_EQ(ReadOwnFirstLine(dir.Path("link")), std::nullopt);
  ASSERT_EQ(mkfifo(dir.Path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadOwnFirstLine(dir.Path("fifo")), std::nullopt);  // and does not hang
  EXPECT_EQ(ReadOwnFirstLine(dir.path()), std::nullopt);
}

}  // namespace
}  // namespace tunnel_host
