/*
 * Exercises EnsureOwnedFolder inside fresh temporary folders: one test lets it create a folder,
 * the other hands it prepared entries and checks both the answer and errno for each.
 */
#include "platform/base/owned_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"

namespace base {
namespace {

TEST(OwnedFolderTest, MakesAMissingFolderWithItsExactMode) {
  ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const std::filesystem::path folder = temp.GetPath() / "private";
  // The strict mask would cut a plain mkdir with 0755 down to 0700, so the exact mode seen below
  // can only come from the chmod. The mask belongs to the whole process, so it is put back before
  // the next assertion can return early.
  const mode_t old_mask = umask(0077);
  const bool ok = EnsureOwnedFolder(folder, getuid(), 0755);
  umask(old_mask);
  ASSERT_TRUE(ok);
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_TRUE(EnsureOwnedFolder(folder, getuid(), 0755)) << "an existing good folder is taken";
}

TEST(OwnedFolderTest, RefusesWhatOthersCouldUse) {
  ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const std::filesystem::path base = temp.GetPath();
  const std::filesystem::path wide = base / "wide";
  ASSERT_EQ(mkdir(wide.c_str(), 0700), 0);
  // The umask can trim the mode given to mkdir but not the one given to chmod, so 0777 is certain.
  ASSERT_EQ(chmod(wide.c_str(), 0777), 0);
  const std::filesystem::path link = base / "link";
  const std::filesystem::path target = base / "target";
  ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::filesystem::path file = base / "file";
  ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);

  const struct {
    std::filesystem::path path;
    uid_t owner;
    mode_t mode;
    int error;
  } kCases[] = {
      {wide, getuid(), 0700, EPERM},
      {target, getuid(), 0700, 0},
      {link, getuid(), 0700, ENOTDIR},
      {file, getuid(), 0700, ENOTDIR},
      {target, getuid() + 1, 0700, EPERM},
      {base / "missing" / "child", getuid(), 0700, ENOENT},
  };
  for (const auto& c : kCases) {
    errno = 0;
    EXPECT_EQ(EnsureOwnedFolder(c.path, c.owner, c.mode), c.error == 0) << c.path;
    if (c.error != 0) {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
}

}  // namespace
}  // namespace base
