#include "platform/mac/darwin/user_temp_dir.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/darwin/dirhelper.h"

namespace darwin {
namespace {

TEST(UserTempDirTest, AnswersTheHelpersTemporaryFolderLikeConfstr) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  ScopedPerUserFoldersRootForTesting root(temp.GetPath());
  const std::string expected =
      (temp.GetPath() / ("user-" + std::to_string(geteuid())) / "T").string() + "/";

  char buffer[1024];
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

  // A temporary folder others may write is not handed out.
  ASSERT_EQ(chmod(expected.c_str(), 0777), 0);
  EXPECT_EQ(confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer)), 0u);
}

}  // namespace
}  // namespace darwin
