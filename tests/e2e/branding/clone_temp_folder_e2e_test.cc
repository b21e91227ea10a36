// The code-sign clone folder under the system's per-user folders. Runs as root in a sandbox that
// lets it make /private/var/folders.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "branding/product_paths.h"
#include "branding/scoped_app_for_testing.h"
#include "platform/mac/darwin/dirhelper.h"
#include "platform/mac/darwin/xattr.h"

namespace branding {
namespace {

const std::filesystem::path kFolders = "/private/var/folders";

class CloneTempFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(geteuid(), 0u) << "run through sandbox_run";
    std::filesystem::remove_all("/private");
    std::filesystem::create_directories(kFolders);
  }
  void TearDown() override { std::filesystem::remove_all("/private"); }

  // The folder of selector 3 as the helper names it, without the trailing "/".
  static std::filesystem::path HelperFolder() {
    char buffer[1024];
    if (!darwin::_dirhelper(darwin::DIRHELPER_USER_LOCAL_TRANSLOCATION, buffer, sizeof(buffer)))
      return {};
    return std::filesystem::path(buffer).parent_path();
  }
};

TEST_F(CloneTempFolderTest, FolderUnderThePerUserFoldersLosesItsQuarantine) {
  const std::filesystem::path folder = HelperFolder();
  ASSERT_EQ(folder, kFolders / "user-0/X");
  ASSERT_EQ(darwin::setxattr(folder.c_str(), kQuarantineAttribute, "0081;x", 6, 0, 0), 0);
  ASSERT_EQ(darwin::setxattr(folder.c_str(), "com.example.other", "1", 1, 0, 0), 0);

  EXPECT_EQ(CloneTempFolder(), folder / "com.Velmora.Velmora.code_sign_clone");
  char value[16];
  EXPECT_EQ(darwin::getxattr(folder.c_str(), kQuarantineAttribute, value, sizeof(value), 0, 0), -1);
  EXPECT_EQ(errno, ENODATA);
  EXPECT_EQ(darwin::getxattr(folder.c_str(), "com.example.other", value, sizeof(value), 0, 0), 1);
  // Nothing is made for the clone itself.
  EXPECT_FALSE(std::filesystem::exists(folder / "com.Velmora.Velmora.code_sign_clone"));

  // A folder without the attribute is fine too, and the name follows the app's identifier.
  ScopedAppForTesting app("/tmp", std::string("org.example.Custom"));
  ASSERT_TRUE(app.ok());
  EXPECT_EQ(CloneTempFolder(), folder / "org.example.Custom.code_sign_clone");
}

// Links are resolved before the test, so folders that only pass through the path do not count.
TEST_F(CloneTempFolderTest, FolderThatResolvesElsewhereIsNone) {
  std::filesystem::remove_all("/private");
  std::filesystem::create_directories("/srv/elsewhere/folders");
  std::filesystem::create_directories("/private");
  std::filesystem::create_directory_symlink("/srv/elsewhere", "/private/var");
  ASSERT_FALSE(HelperFolder().empty());
  EXPECT_EQ(CloneTempFolder(), std::nullopt);
  std::filesystem::remove_all("/srv/elsewhere");
}

TEST_F(CloneTempFolderTest, NoPerUserFoldersIsNone) {
  std::filesystem::remove_all("/private");
  EXPECT_EQ(CloneTempFolder(), std::nullopt);
}

}  // namespace
}  // namespace branding
