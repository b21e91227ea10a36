/*
 * Tests launching from a bundle built in a temporary folder, whose Info.plist is rewritten for
 * each executable name, and the relauncher's argument list. The successful launch starts a real
 * process and checks how it exits.
 */
#include "platform/mac/launch/workspace.h"

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/bundle/info_plist_writer.h"
#include "platform/mac/launch/relauncher.h"

namespace mac {
namespace {

using Path = std::filesystem::path;

class WorkspaceTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    bundle_ = temp_dir_.GetPath() / "Shim.app";
    std::filesystem::create_directories(bundle_ / "Contents/MacOS");
  }
  void Executable(const std::string& name) {
    ASSERT_TRUE(WriteInfoPlist(bundle_ / "Contents/Info.plist", {{"CFBundleExecutable", name}},
                               PlistFormat::kXml));
  }
  base::ScopedTempDir temp_dir_;
  Path bundle_;
};

TEST_F(WorkspaceTest, StartsTheBundlesExecutable) {
  // /bin/true takes any arguments and exits with 0, so a link to it is enough of a program.
  std::filesystem::create_symlink("/bin/true", bundle_ / "Contents/MacOS/loader");
  Executable("loader");
  std::optional<pid_t> pid = OpenApplication(bundle_, {"--a=b c"}, /*activate=*/true);
  ASSERT_TRUE(pid);
  int status = 0;
  // OpenApplication does not wait for the child, so the test reaps it here and gets its exit
  // status.
  ASSERT_EQ(waitpid(*pid, &status, 0), *pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The executable must be a file of Contents/MacOS, named by a plain name.
TEST_F(WorkspaceTest, RefusesExecutablesOutsideTheBundle) {
  // "missing" is a plain name, so it is the launch that fails for it, as no such file was made.
  for (const char* name : {"../../../../../../bin/true", "/bin/true", "", "..", "missing"}) {
    Executable(name);
    // Cleared so that a value left by the case before cannot satisfy the check below.
    errno = 0;
    EXPECT_EQ(OpenApplication(bundle_, {}, false), std::nullopt) << name;
    EXPECT_NE(errno, 0) << name;
  }
  std::filesystem::remove(bundle_ / "Contents/Info.plist");
  EXPECT_EQ(OpenApplication(bundle_, {}, false), std::nullopt);
}

// The second "---" belongs to the program's own arguments and must come through unchanged after
// the separator.
TEST(RelauncherTest, CommandLine) {
  EXPECT_EQ(relauncher::RelauncherCommandLine("/h/Helper", {"--dmg-device=disk2"},
                                              {"/A/Velmora", "--x", "---"}),
            (std::vector<std::string>{"/h/Helper", "--type=relauncher", "--dmg-device=disk2", "---",
                                      "/A/Velmora", "--x", "---"}));
  EXPECT_FALSE(relauncher::RelaunchAppWithHelper("/nonexistent/Helper", {}, {"/A/Velmora"}));
}

}  // namespace
}  // namespace mac
