/*
 * Runs both folder operations on small trees built in a temporary directory and reads the results
 * back from the file system. The copy test repeats one source for both values of world_readable,
 * each into its own target. The attribute test marks a folder and a file, removes the marks and
 * looks for them again.
 */
#include "platform/updater/copy_dir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

// Answers the permission bits without the file type, and does not follow a link. A missing entry
// gives 0, which matches none of the expected modes.
mode_t Mode(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(CopyDirTest, GivesTheInstalledModesAndCopiesLinksAsLinks) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const fs::path from = temp.GetPath() / "Shim.bundle";
  ASSERT_TRUE(base::CreateDirectory(from / "Contents" / "Helpers"));
  ASSERT_TRUE(base::WriteFile(from / "Contents" / "Info.plist", "x"));
  ASSERT_TRUE(base::WriteFile(from / "Contents" / "Helpers" / "tool", "x"));
  // Mode 0500 differs from both 0755 and 0700, so a copy that merely kept the source mode would
  // fail the checks below.
  ASSERT_EQ(chmod((from / "Contents" / "Helpers" / "tool").c_str(), 0500), 0);
  ASSERT_TRUE(base::WriteFile(temp.GetPath() / "outside", "secret"));
  // The link's target lies outside the copied folder, so a copy that followed it would put a
  // regular file here and fail is_symlink.
  fs::create_symlink(temp.GetPath() / "outside", from / "Contents" / "link");

  for (const bool world_readable : {true, false}) {
    const fs::path to = temp.GetPath() / (world_readable ? "public" : "private");
    ASSERT_TRUE(base::CreateDirectory(to));
    ASSERT_TRUE(CopyDir(from, to, world_readable));
    const fs::path copy = to / "Shim.bundle";
    EXPECT_EQ(Mode(copy), world_readable ? 0755 : 0700);
    EXPECT_EQ(Mode(copy / "Contents" / "Helpers"), world_readable ? 0755 : 0700);
    EXPECT_EQ(Mode(copy / "Contents" / "Info.plist"), world_readable ? 0644 : 0600);
    EXPECT_EQ(Mode(copy / "Contents" / "Helpers" / "tool"), world_readable ? 0755 : 0700);
    EXPECT_TRUE(fs::is_symlink(copy / "Contents" / "link"));
    // A second copy onto the first fails rather than mixing the two.
    EXPECT_FALSE(CopyDir(from, to, world_readable));
  }
  EXPECT_FALSE(CopyDir(temp.GetPath() / "absent", temp.GetPath(), true));
}

TEST(CopyDirTest, RemovesTheQuarantineMarkEverywhere) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const fs::path bundle = temp.GetPath() / "Shim.bundle";
  ASSERT_TRUE(base::CreateDirectory(bundle / "Contents"));
  ASSERT_TRUE(base::WriteFile(bundle / "Contents" / "tool", "x"));
  for (const fs::path& path : {bundle, bundle / "Contents" / "tool"}) {
    // The length 4 covers the characters of the value without the terminating zero.
    if (setxattr(path.c_str(), kQuarantineAttribute, "0081", 4, 0) != 0)
      GTEST_SKIP() << "this file system keeps no user attributes";
  }
  EXPECT_TRUE(RemoveQuarantineAttributes(bundle));
  char value[16];
  for (const fs::path& path : {bundle, bundle / "Contents" / "tool"}) {
    // getxattr answers -1 for an attribute that is not there.
    EXPECT_LT(getxattr(path.c_str(), kQuarantineAttribute, value, sizeof(value)), 0) << path;
  }
  // The second run finds nothing to remove, which has to count as success too.
  EXPECT_TRUE(RemoveQuarantineAttributes(bundle));
}

}  // namespace
}  // namespace updater
