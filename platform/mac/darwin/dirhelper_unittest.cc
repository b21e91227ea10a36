// The directory helper, extended attributes and dispatch-queue labels.
#include "platform/mac/darwin/dirhelper.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <string>

#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/darwin/dispatch_queue.h"
#include "platform/mac/darwin/xattr.h"

namespace darwin {
namespace {

using Path = std::filesystem::path;

// Gives each test a fresh temporary directory. SetUp only works out the paths of the root and the
// user's folder without making them, so that a test can try a missing root or put something else
// in the user folder's place.
class DirhelperTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath() / "folders";
    user_folder_ = root_ / ("user-" + std::to_string(geteuid()));
  }
  base::ScopedTempDir temp_dir_;
  Path root_, user_folder_;
};

TEST_F(DirhelperTest, FoldersPerSelector) {
  // The override has to outlive the calls below, which would otherwise work on the system's own
  // root.
  ScopedPerUserFoldersRootForTesting override(root_);
  char buffer[1024];
  EXPECT_EQ(_dirhelper(DIRHELPER_USER_LOCAL_TEMP, buffer, sizeof(buffer)), nullptr);  // No root.
  ASSERT_TRUE(std::filesystem::create_directory(root_));
  struct Case {
    int selector;
    Path expected;
  } cases[] = {
      {DIRHELPER_USER_LOCAL, user_folder_},
      {DIRHELPER_USER_LOCAL_TEMP, user_folder_ / "T"},
      {DIRHELPER_USER_LOCAL_CACHE, user_folder_ / "C"},
      {DIRHELPER_USER_LOCAL_TRANSLOCATION, user_folder_ / "X"},
  };
  for (const Case& c : cases) {
    // The first case makes the user's folder and the later ones find it in place, so both making
    // and reusing it are covered.
    ASSERT_EQ(_dirhelper(c.selector, buffer, sizeof(buffer)), buffer) << c.selector;
    EXPECT_EQ(std::string(buffer), c.expected.string() + "/");
    struct stat info;
    ASSERT_EQ(lstat(c.expected.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask drops the file-type bits, leaving the permissions to compare.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
  }
  // These are the values just above the highest selector and just below the lowest.
  EXPECT_EQ(_dirhelper(4, buffer, sizeof(buffer)), nullptr);
  EXPECT_EQ(_dirhelper(-1, buffer, sizeof(buffer)), nullptr);
  char small[8];
  // The path contains "/folders/", which alone is longer than eight bytes, so it cannot fit.
  EXPECT_EQ(_dirhelper(DIRHELPER_USER_LOCAL_TEMP, small, sizeof(small)), nullptr);
}

// A user folder someone else could write, or a link in its place, is refused.
TEST_F(DirhelperTest, RefusesFoldersThatAreNotTheUsersOwn) {
  ScopedPerUserFoldersRootForTesting override(root_);
  ASSERT_TRUE(std::filesystem::create_directory(root_));
  char buffer[1024];
  ASSERT_TRUE(std::filesystem::create_directory(user_folder_));
  // The mode is set by chmod because the umask would filter the one given at creation.
  ASSERT_EQ(chmod(user_folder_.c_str(), 0777), 0);
  EXPECT_EQ(_dirhelper(DIRHELPER_USER_LOCAL_TEMP, buffer, sizeof(buffer)), nullptr);
  std::filesystem::remove(user_folder_);
  std::filesystem::create_directory(temp_dir_.GetPath() / "elsewhere");
  // The link leads to a real directory that the test has just made, so it is not a missing target
  // that causes the refusal.
  std::filesystem::create_directory_symlink(temp_dir_.GetPath() / "elsewhere", user_folder_);
  EXPECT_EQ(_dirhelper(DIRHELPER_USER_LOCAL_TEMP, buffer, sizeof(buffer)), nullptr);
  // The refusal has to come before a selector folder is made through the link.
  EXPECT_FALSE(std::filesystem::exists(temp_dir_.GetPath() / "elsewhere/T"));
}

// Darwin's names are Linux's "user." attributes.
TEST_F(DirhelperTest, ExtendedAttributes) {
  const Path file = temp_dir_.GetPath() / "file";
  const Path link = temp_dir_.GetPath() / "link";
  ASSERT_EQ(close(creat(file.c_str(), 0600)), 0);
  std::filesystem::create_symlink(file, link);
  ASSERT_EQ(setxattr(file.c_str(), "com.apple.quarantine", "q", 1, 0, 0), 0);
  char value[8] = {};
  // The global ::getxattr is the system's own, so it shows the name under which the attribute was
  // really stored. The next call reads through the link, which is followed when no option is
  // given.
  EXPECT_EQ(::getxattr(file.c_str(), "user.com.apple.quarantine", value, sizeof(value)), 1);
  EXPECT_EQ(getxattr(link.c_str(), "com.apple.quarantine", value, sizeof(value), 0, 0), 1);
  // Without following, the link itself has no such attribute.
  EXPECT_EQ(removexattr(link.c_str(), "com.apple.quarantine", XATTR_NOFOLLOW), -1);
  // The failed removal through the link must have left the target's attribute alone.
  EXPECT_EQ(getxattr(file.c_str(), "com.apple.quarantine", value, sizeof(value), 0, 0), 1);
  EXPECT_EQ(removexattr(file.c_str(), "com.apple.quarantine", 0), 0);
  // The attribute is gone after the first removal, so a second one has to fail.
  EXPECT_EQ(removexattr(file.c_str(), "com.apple.quarantine", 0), -1);
  EXPECT_EQ(errno, ENODATA);
  EXPECT_EQ(setxattr(file.c_str(), "x", "1", 1, /*position=*/4, 0), -1);
  EXPECT_EQ(errno, EINVAL);
}

TEST(DispatchQueueTest, KeepsItsLabel) {
  std::string label = "com.example.queue";
  dispatch_queue_t queue = dispatch_queue_create(label.c_str(), DISPATCH_QUEUE_SERIAL);
  // Changing the source string after creation shows that the queue holds a copy and not the
  // caller's pointer.
  label.assign("changed");
  EXPECT_STREQ(dispatch_queue_get_label(queue), "com.example.queue");
  dispatch_release(queue);
  queue = dispatch_queue_create(nullptr, DISPATCH_QUEUE_SERIAL);
  EXPECT_STREQ(dispatch_queue_get_label(queue), "");
  dispatch_release(queue);
}

}  // namespace
}  // namespace darwin
