/*
 * Runs creation and clean-up on the file system inside a fresh temporary folder, with replacement
 * call tables to imitate an interrupted call and a full disk. Names, modes and surviving files are
 * then read back from the disk. The call table and TMPDIR belong to the whole process, so they are
 * put back after use.
 */
#include "branding/temporary_files.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>

#include "branding/scoped_app_for_testing.h"
#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"

namespace branding {
namespace {

int g_interruptions = 0;
// Fails with EINTR as often as g_interruptions says, counting down, then passes the call on.
// Spoiling the last letter makes a careless retry visible: mkstemp needs six X characters at the
// end and would answer EINVAL for the spoiled name.
int InterruptedMkstemp(char* name_template) {
  if (g_interruptions > 0) {
    --g_interruptions;
    // A real interrupted call may leave the template changed.
    name_template[std::string(name_template).size() - 1] = 'Q';
    errno = EINTR;
    return -1;
  }
  return mkstemp(name_template);
}
// Fails with an error other than EINTR each time, so a loop that retried on every error would
// never end.
int FullMkstemp(char*) {
  errno = ENOSPC;
  return -1;
}

constexpr TemporaryFileCalls kInterrupted = {&InterruptedMkstemp, &mkdtemp};
constexpr TemporaryFileCalls kFull = {&FullMkstemp, &mkdtemp};

class TemporaryFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    folder_ = temp_dir_.GetPath();
  }
  void TearDown() override { SetTemporaryFileCallsForTesting(nullptr); }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path folder_;
};

// A new file is hidden, unique, private and named after the app's identifier.
TEST_F(TemporaryFilesTest, CreatesHiddenFilesNamedAfterTheIdentifier) {
  // Sets another identifier, so that the names checked below cannot come from a fixed default.
  ScopedAppForTesting app(folder_ / "app", std::string("org.example.Custom"));
  ASSERT_TRUE(app.ok());
  std::set<std::filesystem::path> made;
  for (int i = 0; i < 3; ++i) {
    std::filesystem::path path;
    const int fd = CreateAndOpenFdForTemporaryFileInDir(folder_, &path);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    // Writing a byte shows that the descriptor is open for writing, not merely valid.
    ASSERT_EQ(write(fd, "x", 1), 1);
    close(fd);
    EXPECT_EQ(path.parent_path(), folder_);
    const std::string name = path.filename().string();
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    EXPECT_EQ(name.rfind(".org.example.Custom.", 0), 0u) << name;
    // mkstemp replaces the X characters in place, so the length stays that of the template.
    EXPECT_EQ(name.size(), std::string(".org.example.Custom.XXXXXX").size()) << name;
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    made.insert(path);
  }
  // The set drops duplicates, so three entries mean three different names.
  EXPECT_EQ(made.size(), 3u);
}

TEST_F(TemporaryFilesTest, MkstempIsRetriedOnlyWhileInterrupted) {
  SetTemporaryFileCallsForTesting(&kInterrupted);
  g_interruptions = 3;
  std::filesystem::path path;
  const int fd = CreateAndOpenFdForTemporaryFileInDir(folder_, &path);
  ASSERT_GE(fd, 0);
  close(fd);
  // Three failures used up the counter, and the fourth call made the file.
  EXPECT_EQ(g_interruptions, 0);
  EXPECT_EQ(path.filename().string().rfind(".com.Velmora.Velmora.", 0), 0u) << path;
  EXPECT_TRUE(std::filesystem::is_regular_file(path));

  SetTemporaryFileCallsForTesting(&kFull);
  // A recognisable starting value shows that a failed call leaves the output path alone.
  std::filesystem::path untouched = "/unchanged";
  EXPECT_EQ(CreateAndOpenFdForTemporaryFileInDir(folder_, &untouched), -1);
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(untouched, "/unchanged");
}

TEST_F(TemporaryFilesTest, NewTemporaryFolderIsHiddenAndPrivate) {
  const char* old_tmpdir = getenv("TMPDIR");
  // Copied at once, because changing the variable may invalidate the text that getenv returned.
  // The pointer itself is later tested only for null, to choose between restoring and removing the
  // variable.
  const std::string saved = old_tmpdir ? old_tmpdir : "";
  setenv("TMPDIR", folder_.c_str(), 1);
  std::filesystem::path made;
  const bool ok = CreateNewTempDirectory(&made);
  // The variable is put back before the result is asserted, since a failed ASSERT leaves the test
  // at once and would skip this.
  if (old_tmpdir)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
  ASSERT_TRUE(ok);
  EXPECT_EQ(made.parent_path(), folder_);
  EXPECT_EQ(made.filename().string().rfind(".com.Velmora.Velmora.", 0), 0u) << made;
  struct stat info;
  // lstat does not follow links, so a link to a folder would not pass as the new folder.
  ASSERT_EQ(lstat(made.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// Only the browser's own plain files older than the cut-off go.
TEST_F(TemporaryFilesTest, CleanUpDeletesOldMatchingFilesOnly) {
  const std::filesystem::path other = folder_ / "other";
  std::filesystem::create_directories(other);
  const time_t now = time(nullptr);
  const time_t cutoff = now - 3600;
  // The first two rows meet all the conditions, in two different folders. The others each break
  // one: too recent, exactly at the cut-off, another identifier, no leading point, a folder, and a
  // link.
  struct Entry {
    std::filesystem::path path;
    time_t modified;
    enum { kFile, kFolder, kLink } kind;
    bool deleted;
  } entries[] = {
      {folder_ / ".com.Velmora.Velmora.old1", now - 7200, Entry::kFile, true},
      {other / ".com.Velmora.Velmora.old2", now - 86400, Entry::kFile, true},
      {folder_ / ".com.Velmora.Velmora.new", now, Entry::kFile, false},
      {folder_ / ".com.Velmora.Velmora.edge", cutoff, Entry::kFile, false},
      {folder_ / ".org.example.Other.old", now - 7200, Entry::kFile, false},
      {folder_ / "com.Velmora.Velmora.old", now - 7200, Entry::kFile, false},
      {folder_ / ".com.Velmora.Velmora.dir", now - 7200, Entry::kFolder, false},
      {folder_ / ".com.Velmora.Velmora.link", now - 7200, Entry::kLink, false},
  };
  const std::filesystem::path target = folder_ / "target";
  ASSERT_TRUE(base::WriteFile(target, "kept"));
  for (const Entry& e : entries) {
    if (e.kind == Entry::kFile) {
      ASSERT_TRUE(base::WriteFile(e.path, "x"));
    } else if (e.kind == Entry::kFolder) {
      std::filesystem::create_directory(e.path);
    } else {
      std::filesystem::create_symlink(target, e.path);
    }
    // Sets access and modification time alike. lutimes dates the link itself, so the link row is
    // old enough and survives only because of its kind.
    const struct timeval times[2] = {{e.modified, 0}, {e.modified, 0}};
    ASSERT_EQ(lutimes(e.path.c_str(), times), 0);
  }
  // The folder that does not exist must be skipped without disturbing the count of two from the
  // others.
  EXPECT_EQ(DeleteOldTemporaryFiles({folder_, other, folder_ / "missing"}, cutoff), 2);
  // symlink_status looks at the link itself, so a deleted link would be noticed even though its
  // target still exists.
  for (const Entry& e : entries)
    EXPECT_EQ(!std::filesystem::exists(std::filesystem::symlink_status(e.path)), e.deleted)
        << e.path;
  EXPECT_EQ(base::ReadFileToString(target), "kept");
}

}  // namespace
}  // namespace branding
