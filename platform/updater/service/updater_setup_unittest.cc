/*
 * Runs InstallUpdaterBundle on real files in a temporary folder and inspects the resulting tree.
 * The first test makes three installs in a row into one folder, each relying on what the one
 * before left: a replacement of 1.0, a move to 2.0 and a failed 3.0. The second checks that a
 * system install stops at an unsuitable folder.
 */
#include "platform/updater/service/updater_setup.h"

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/base/test/test_files.h"

namespace updater {
namespace {

namespace fs = std::filesystem;

using base::WriteFileForTesting;

// Uses lstat, so a link is not followed, and keeps the set-user-id bit in the mask. A missing file
// gives 0, which matches none of the modes expected below.
mode_t Mode(const fs::path& path) {
  struct stat info;
  return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(UpdaterSetupTest, InstallsTheBundleAsTheCurrentVersion) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const fs::path source = temp.GetPath() / "copy/Updater.app";
  // The source modes 0700 and 0600 differ from the expected 0755 and 0644, so the checks below
  // cannot pass on modes merely carried over.
  WriteFileForTesting(source / "Contents/MacOS/Updater", "v2", 0700);
  WriteFileForTesting(source / "Contents/Helpers/launcher", "l", 0700);
  WriteFileForTesting(source / "Contents/Info.plist", "<plist/>", 0600);
  fs::create_symlink("MacOS/Updater", source / "Contents/Link");
  const fs::path install = temp.GetPath() / "home/Library/Application Support/Co/Updater";
  // An older install of the same version with a file the new one lacks.
  WriteFileForTesting(install / "1.0/Updater.app/Contents/Stale", "old", 0644);

  std::string error;
  ASSERT_TRUE(InstallUpdaterBundle({source, install, "1.0"}, &error)) << error;
  const fs::path bundle = install / "1.0/Updater.app";
  EXPECT_FALSE(fs::exists(bundle / "Contents/Stale"));
  EXPECT_EQ(Mode(bundle), 0755u);
  EXPECT_EQ(Mode(bundle / "Contents/MacOS/Updater"), 0755u);
  EXPECT_EQ(Mode(bundle / "Contents/Helpers/launcher"), 0755u) << "set-user-id only for a system";
  EXPECT_EQ(Mode(bundle / "Contents/Info.plist"), 0644u);
  EXPECT_EQ(fs::read_symlink(bundle / "Contents/Link"), "MacOS/Updater");
  EXPECT_EQ(fs::read_symlink(install / "Current"), "1.0");
  EXPECT_FALSE(fs::exists(install / "1.0/.staging"));
  EXPECT_FALSE(fs::exists(install / "1.0/Updater.app.old"));

  ASSERT_TRUE(InstallUpdaterBundle({source, install, "2.0"}, &error)) << error;
  EXPECT_EQ(fs::read_symlink(install / "Current"), "2.0");
  EXPECT_TRUE(fs::exists(install / "Current/Updater.app/Contents/MacOS/Updater"));

  // The copy fails before the link is touched, so Current must still name 2.0.
  EXPECT_FALSE(InstallUpdaterBundle({temp.GetPath() / "absent.app", install, "3.0"}, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fs::read_symlink(install / "Current"), "2.0");
}

// /tmp lets everyone write, so no system install may be made under it.
TEST(UpdaterSetupTest, SystemInstallRefusesFoldersOthersCanWrite) {
  base::ScopedTempDir temp;
  ASSERT_TRUE(temp.CreateUniqueTempDir());
  const fs::path source = temp.GetPath() / "Updater.app";
  WriteFileForTesting(source / "Contents/MacOS/Updater", "v", 0755);
  ASSERT_EQ(chmod(temp.GetPath().c_str(), 0777), 0);
  std::string error;
  EXPECT_FALSE(InstallUpdaterBundle({.source_bundle = source,
                                     .install_folder = temp.GetPath() / "install",
                                     .version = "1",
                                     .system = true},
                                    &error));
  // The word "unsafe" tells a refused folder from a failed copy, which would also return false.
  EXPECT_NE(error.find("unsafe"), std::string::npos) << error;
  // Folders are handled from the root down and the first refusal ends the walk, so nothing below
  // it is created.
  EXPECT_FALSE(fs::exists(temp.GetPath() / "install"));
}

}  // namespace
}  // namespace updater
