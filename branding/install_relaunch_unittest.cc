/*
 * Tests the relaunch by really starting a process: a small recorder program is copied to where the
 * installed helper belongs, and the arguments it was given are read back from a file. The fixture
 * makes the test process look like a browser running from a disk image by overriding its
 * executable path and command line. Both are process-wide, as is the environment variable, so
 * TearDown() undoes them.
 */
#include "branding/install_relaunch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "branding/launch_test_util.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"

namespace branding {
namespace {

using testing::ElementsAreArray;

class InstallRelaunchTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    installed_ = temp_dir_.GetPath() / "Applications/Velmora.app";
    record_ = temp_dir_.GetPath() / "argv";
    // The started process inherits this variable, which names the file that the test later reads,
    // so it must be set before the relaunch.
    setenv("VELMORA_ARGV_RECORD", record_.c_str(), 1);
    // The running copy is the disk image's.
    ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(
        base::FILE_EXE, "/Volumes/Velmora/Velmora.app/Contents/MacOS/Velmora", true, false));
    // Drops the test program's own command line before Init() sets the one below.
    base::CommandLine::ResetForTesting();
    // Spaces, quotes, shell syntax and a bare "--" would change or vanish if the arguments were
    // joined and split again on the way.
    const char* argv[] = {"/Volumes/Velmora/Velmora.app/Contents/MacOS/Velmora",
                          "--user-data-dir=/Users/a/My Data",
                          "it's \"quoted\"",
                          "$(touch /tmp/pwned); `id`",
                          "--",
                          "--not-a-switch"};
    base::CommandLine::Init(6, argv);
  }
  void TearDown() override {
    unsetenv("VELMORA_ARGV_RECORD");
    base::CommandLine::ResetForTesting();
    base::PathService::ResetForTesting();
  }

  void InstallHelper() {
    // Uses the function under test for the location, so the helper lies where the relaunch looks;
    // the literal path is checked by a test of its own.
    const std::filesystem::path helper = InstalledHelperExecutable(installed_);
    std::filesystem::create_directories(helper.parent_path());
    std::filesystem::copy_file(VELMORA_ARGV_RECORDER_PATH, helper);
  }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path installed_, record_;
};

TEST_F(InstallRelaunchTest, HelperPathOfTheInstalledCopy) {
  EXPECT_EQ(InstalledHelperExecutable("/Applications/Velmora.app"),
            "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Versions/"
            "129.0.6668.1/Helpers/Velmora Helper.app/Contents/MacOS/Velmora Helper");
}

// The relauncher starts the installed copy, with every argument as it stood and no shell between.
TEST_F(InstallRelaunchTest, RelaunchesTheInstalledCopy) {
  InstallHelper();
  const std::string helper = InstalledHelperExecutable(installed_).string();
  const std::string browser = (installed_ / "Contents/MacOS/Velmora").string();
  const std::vector<std::string> browser_args = {browser,
                                                 "--user-data-dir=/Users/a/My Data",
                                                 "it's \"quoted\"",
                                                 "$(touch /tmp/pwned); `id`",
                                                 "--",
                                                 "--not-a-switch"};
  struct Case {
    const char* device;
    std::vector<std::string> relauncher_args;
  } cases[] = {
      {"disk3s1", {"--dmg-device=disk3s1"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    // Without this the second case could read the record left by the first.
    std::filesystem::remove(record_);
    ASSERT_TRUE(RelaunchInstalledBrowser(installed_, c.device)) << c.device;
    // The expected order is the helper, its type switch, the optional device switch, the separator
    // "---" and then the browser's command line, whose own "--" stays in place.
    std::vector<std::string> expected = {helper, "--type=relauncher"};
    expected.insert(expected.end(), c.relauncher_args.begin(), c.relauncher_args.end());
    expected.push_back("---");
    expected.insert(expected.end(), browser_args.begin(), browser_args.end());
    std::optional<std::vector<std::string>> recorded = WaitForRecordedArgv(record_);
    // The launch succeeding does not show that the helper ran, so the record is awaited and must
    // exist before it is read.
    ASSERT_TRUE(recorded) << "the relauncher did not start";
    EXPECT_THAT(*recorded, ElementsAreArray(expected)) << c.device;
  }
}

TEST_F(InstallRelaunchTest, MissingHelperIsReported) {
  // InstallHelper() was not called, so there is no executable at the helper's path.
  EXPECT_FALSE(RelaunchInstalledBrowser(installed_, "disk3"));
}

}  // namespace
}  // namespace branding
