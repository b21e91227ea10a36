/*
 * Checks on the real file system that a folder appears with owner-only permissions, lies where it
 * was asked for, and is gone once its owner leaves scope.
 */
#include "platform/base/scoped_temp_dir.h"

#include <sys/stat.h>

#include <fstream>

#include "gtest/gtest.h"

namespace base {
namespace {

TEST(ScopedTempDirTest, MakesAPrivateFolderAndRemovesItWithItsContent) {
  // Declared outside the block so that the path outlives dir and can be looked up after the
  // destructor has run.
  std::filesystem::path kept;
  {
    ScopedTempDir dir;
    EXPECT_TRUE(dir.GetPath().empty());
    ASSERT_TRUE(dir.CreateUniqueTempDir());
    EXPECT_FALSE(dir.CreateUniqueTempDir());
    kept = dir.GetPath();
    struct stat info;
    ASSERT_EQ(stat(kept.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    std::filesystem::create_directories(kept / "a/b");
    std::ofstream(kept / "a/b/file") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(kept));
}

TEST(ScopedTempDirTest, MakesTheFolderUnderTheGivenParent) {
  ScopedTempDir parent;
  ASSERT_TRUE(parent.CreateUniqueTempDir());
  std::filesystem::path made;
  {
    ScopedTempDir dir;
    ASSERT_TRUE(dir.CreateUniqueTempDirUnderPath(parent.GetPath()));
    made = dir.GetPath();
    EXPECT_EQ(made.parent_path(), parent.GetPath());
    EXPECT_EQ(made.filename().string().rfind("scoped_dir", 0), 0u);
    // The 10 characters of scoped_dir plus the 6 that mkdtemp fills in make 16.
    EXPECT_EQ(made.filename().string().size(), 16u);
    struct stat info;
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  EXPECT_FALSE(std::filesystem::exists(made));
  // mkdtemp creates only the last path component, so an absent parent makes the call fail.
  ScopedTempDir missing;
  EXPECT_FALSE(missing.CreateUniqueTempDirUnderPath(parent.GetPath() / "absent"));
}

}  // namespace
}  // namespace base
