#include "platform/mac/darwin/user_temp_dir.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"

namespace darwin {
namespace {

class UserTempDirTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    ASSERT_EQ(mkdir((temp_.GetPath() / "var").c_str(), 0755), 0);
    SetUserFoldersRootForTesting(temp_.GetPath());
  }
  void TearDown() override { SetUserFoldersRootForTesting(std::nullopt); }

  std::string Expected() const {
    return (temp_.GetPath() / "var/folders" / std::to_string(geteuid()) / "T").string() + "/";
  }

  base::ScopedTempDir temp_;
};

TEST_F(UserTempDirTest, MakesThePrivateFolderAndAnswersLikeConfstr) {
  char buffer[1024];
  const std::string expected = Expected();
  EXPECT_EQ(confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer)), expected.size() + 1);
  EXPECT_EQ(std::string(buffer), expected);
  struct stat info;
  ASSERT_EQ(stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0700u);

  // A short buffer gets a truncated, terminated value and the size that is needed.
  char small[8];
  EXPECT_EQ(confstr(_CS_DARWIN_USER_TEMP_DIR, small, sizeof(small)), expected.size() + 1);
  EXPECT_EQ(std::string(small), expected.substr(0, 7));
  EXPECT_EQ(confstr(_CS_DARWIN_USER_TEMP_DIR, nullptr, 0), expected.size() + 1);

  errno = 0;
  EXPECT_EQ(confstr(12345, buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(UserTempDirTest, RefusesAFolderOthersCanWrite) {
  char buffer[1024];
  ASSERT_GT(confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer)), 0u);
  ASSERT_EQ(chmod((temp_.GetPath() / "var/folders").c_str(), 0777), 0);
  EXPECT_EQ(confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer)), 0u);
  ASSERT_EQ(chmod((temp_.GetPath() / "var/folders").c_str(), 0755), 0);
  ASSERT_EQ(chmod(Expected().c_str(), 0755), 0);
  EXPECT_EQ(confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer)), 0u);
}

}  // namespace
}  // namespace darwin
