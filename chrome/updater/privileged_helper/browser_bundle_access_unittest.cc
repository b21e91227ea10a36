/*
 * Checks on real folder trees that a bundle is opened, read, copied and given a new owner only
 * within the limits the header sets. The fixture builds a small app in a temporary folder before
 * each test. The tests pass a descriptor of it, or of another tree they build, to the functions,
 * after adding links, hard links, a pipe or set-id files, and expect a refusal or an exact result.
 * Modes and owners are read back through Stat.
 */
#include "chrome/updater/privileged_helper/browser_bundle_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/base/test/test_files.h"

namespace updater::privileged_helper {
namespace {

namespace fs = std::filesystem;
using base::WriteFileForTesting;

// Uses lstat so that a link reports its own owner, not its target's. A failed call is not
// reported; the struct starts zeroed, so a missing path shows mode 0, which matches none of the
// modes expected here.
struct stat Stat(const fs::path& path) {
  struct stat info = {};
  lstat(path.c_str(), &info);
  return info;
}

class BrowserBundleAccessTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    // The temporary folder may itself lie behind a link; the bundle must not.
    root_ = fs::canonical(temp_.GetPath());
    app_ = root_ / "Velmora.app";
    WriteFileForTesting(app_ / "Contents/Info.plist",
                        "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>KSVersion</key>"
                        "<string>1.2</string><key>Count</key><integer>3</integer></dict></plist>");
    const fs::path framework = app_ / "Contents/Frameworks/Velmora Framework.framework";
    WriteFileForTesting(framework / "Versions/1/Helpers/Updater.app/Contents/MacOS/Updater", "exe",
                        0755);
    // The target is relative to the framework folder, so Helpers/Updater.app leads to
    // Versions/1/Helpers/Updater.app and stays in the bundle.
    fs::create_symlink("Versions/1/Helpers", framework / "Helpers");
  }
  base::ScopedFD OpenApp() { return OpenBrowserBundle(app_); }

  base::ScopedTempDir temp_;
  fs::path root_;
  fs::path app_;
};

TEST_F(BrowserBundleAccessTest, BrowserPathMustBeARealAppFolder) {
  EXPECT_TRUE(OpenApp().is_valid());
  fs::create_symlink(app_, root_ / "Link.app");
  fs::create_directory(root_ / "real");
  fs::create_symlink(root_ / "real", root_ / "via");
  fs::create_directory(root_ / "real/Other.app");
  fs::create_directory(root_ / "Plain");
  // Joining paths does not normalise them, so the "." and ".." parts reach the function as
  // written. Both of those spellings lead to the app that has just opened, so it is the spelling
  // alone that is refused.
  const fs::path refused[] = {
      "Velmora.app",                          // relative
      root_ / "Plain",                        // not an app
      root_ / "Link.app",                     // a link itself
      root_ / "via/Other.app",                // through a link
      root_ / "real/../Velmora.app",          // with ".."
      root_ / "./Velmora.app",                // with "."
      root_ / "Absent.app",                   // missing
      app_ / "Contents/Info.plist/../x.app",  // through a file
  };
  for (const fs::path& path : refused)
    EXPECT_FALSE(OpenBrowserBundle(path).is_valid()) << path;
}

TEST_F(BrowserBundleAccessTest, LinksAreFollowedOnlyInsideTheBundle) {
  const base::ScopedFD app = OpenApp();
  ASSERT_TRUE(app.is_valid());
  const base::ScopedFD updater =
      OpenInBundle(app.get(), "Contents/Frameworks/Velmora Framework.framework/Helpers/Updater.app",
                   O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(updater.is_valid());
  struct stat opened;
  ASSERT_EQ(fstat(updater.get(), &opened), 0);
  const struct stat real =
      Stat(app_ / "Contents/Frameworks/Velmora Framework.framework/Versions/1/Helpers/Updater.app");
  EXPECT_EQ(opened.st_ino, real.st_ino);

  // The file exists, so the refusals below come from leaving the bundle, not from a missing file.
  WriteFileForTesting(root_ / "outside/secret", "secret");
  fs::create_symlink(root_ / "outside", app_ / "Contents/Absolute");
  // Read from Contents, the first ".." is the app and the second the folder holding it, so this
  // reaches outside without an absolute path.
  fs::create_symlink("../../outside", app_ / "Contents/Relative");
  fs::create_symlink("../Contents/Info.plist", app_ / "Contents/Inside");
  EXPECT_FALSE(OpenInBundle(app.get(), "Contents/Absolute/secret", O_RDONLY).is_valid());
  EXPECT_FALSE(OpenInBundle(app.get(), "Contents/Relative/secret", O_RDONLY).is_valid());
  EXPECT_FALSE(OpenInBundle(app.get(), "../outside/secret", O_RDONLY).is_valid());
  EXPECT_TRUE(OpenInBundle(app.get(), "Contents/Inside", O_RDONLY).is_valid());

  EXPECT_EQ(ReadValueFromPlist(app.get(), "Contents/Inside", "KSVersion"), "1.2");
  // Three ways to have no value: the key holds an integer, the key is absent, and the file is
  // absent.
  EXPECT_FALSE(ReadValueFromPlist(app.get(), "Contents/Info.plist", "Count"));
  EXPECT_FALSE(ReadValueFromPlist(app.get(), "Contents/Info.plist", "KSProductID"));
  EXPECT_FALSE(ReadValueFromPlist(app.get(), "Contents/Absent.plist", "KSVersion"));
}

TEST_F(BrowserBundleAccessTest, CopyIsPrivateAndKeepsOnlyInnerLinks) {
  const fs::path source = root_ / "Source.app";
  WriteFileForTesting(source / "Contents/MacOS/Exe", "exe", 0755);
  WriteFileForTesting(source / "Contents/Resources/data", "data", 0644);
  fs::create_symlink("../MacOS/Exe", source / "Contents/Resources/exe-link");
  base::ScopedFD from(open(source.c_str(), O_RDONLY | O_DIRECTORY));
  const fs::path copy = root_ / "copy/Source.app";
  fs::create_directory(root_ / "copy");
  ASSERT_TRUE(CopyDir(from.get(), copy));
  // The mask 07777 keeps the permission and set-id bits and drops the file type. The executable's
  // 0755 becomes 0700 and the data file's 0644 becomes 0600.
  EXPECT_EQ(Stat(copy).st_mode & 07777, 0700u);
  EXPECT_EQ(Stat(copy / "Contents/MacOS").st_mode & 07777, 0700u);
  EXPECT_EQ(Stat(copy / "Contents/MacOS/Exe").st_mode & 07777, 0700u);
  EXPECT_EQ(Stat(copy / "Contents/Resources/data").st_mode & 07777, 0600u);
  // The link keeps its text, so in the copy it points to the copied Exe, not to the source.
  EXPECT_EQ(fs::read_symlink(copy / "Contents/Resources/exe-link"), "../MacOS/Exe");

  // Each of these makes the copy fail.
  const std::function<void(const fs::path&)> spoilers[] = {
      [](const fs::path& app) { fs::create_symlink("/etc/passwd", app / "Contents/abs"); },
      [](const fs::path& app) { fs::create_symlink("../../..", app / "Contents/up"); },
      // Counted by its names this stays inside, but "up" leads back to Contents/d first.
      [](const fs::path& app) {
        fs::create_directories(app / "Contents/d/d2");
        fs::create_symlink("..", app / "Contents/d/d2/up");
        // By names alone, three steps up from Contents/d/d2/up end at Contents. Followed for real,
        // up is Contents/d, and the three steps go to Contents, the app and then the folder above
        // it.
        fs::create_symlink("d/d2/up/../../..", app / "Contents/out");
      },
      [](const fs::path& app) { ASSERT_EQ(mkfifo((app / "Contents/fifo").c_str(), 0600), 0); },
  };
  // The number gives each case its own app and target, so a failure cannot come from an earlier
  // spoiler or a leftover target.
  int index = 0;
  for (const auto& spoil : spoilers) {
    const fs::path app = root_ / ("Spoilt" + std::to_string(index) + ".app");
    WriteFileForTesting(app / "Contents/MacOS/Exe", "exe", 0755);
    spoil(app);
    base::ScopedFD spoilt(open(app.c_str(), O_RDONLY | O_DIRECTORY));
    const fs::path target = root_ / ("spoilt-copy" + std::to_string(index++));
    EXPECT_FALSE(CopyDir(spoilt.get(), target)) << app;
  }
}

TEST_F(BrowserBundleAccessTest, OwnerChangeClearsSetIdBitsAndRefusesHardLinks) {
  // Modes 04755 and 02755 carry the set-user-id and the set-group-id bit; both must end as plain
  // 0755.
  WriteFileForTesting(app_ / "Contents/MacOS/tool", "tool", 04755);
  WriteFileForTesting(app_ / "Contents/MacOS/grouped", "tool", 02755);
  const base::ScopedFD app = OpenApp();
  fs::path failed;
  // The caller's own account stands for root, which the test may not be.
  ASSERT_TRUE(ChangeBundleOwner(app.get(), app_, geteuid(), getegid(), &failed)) << failed;
  EXPECT_EQ(Stat(app_ / "Contents/MacOS/tool").st_mode & 07777, 0755u);
  EXPECT_EQ(Stat(app_ / "Contents/MacOS/grouped").st_mode & 07777, 0755u);

  // A hard link to a file outside stops the change before anything is touched.
  WriteFileForTesting(app_ / "Contents/MacOS/tool", "tool", 04755);
  // A hard link works only within one file system, so the file is made under root_ beside the app.
  // The refusal then comes from the link count of 2, not from a mount.
  WriteFileForTesting(root_ / "outside-file", "x");
  ASSERT_EQ(link((root_ / "outside-file").c_str(), (app_ / "Contents/Resources-link").c_str()), 0);
  EXPECT_FALSE(ChangeBundleOwner(app.get(), app_, geteuid(), getegid(), &failed));
  EXPECT_EQ(failed, app_ / "Contents/Resources-link");
  // A completed change would have cleared the set-user-id bit, so 04755 shows that the checks came
  // before the first change.
  EXPECT_EQ(Stat(app_ / "Contents/MacOS/tool").st_mode & 07777, 04755u) << "nothing was changed";
}

// A link in the bundle is changed itself, never the file it points at.
TEST_F(BrowserBundleAccessTest, OwnerChangeDoesNotFollowLinks) {
  if (geteuid() != 0)
    GTEST_SKIP() << "changing owners needs root";
  WriteFileForTesting(root_ / "target", "x");
  fs::create_symlink(root_ / "target", app_ / "Contents/link");
  const base::ScopedFD app = OpenApp();
  fs::path failed;
  ASSERT_TRUE(ChangeBundleOwner(app.get(), app_, 65534, 65534, &failed)) << failed;
  EXPECT_EQ(Stat(app_ / "Contents/link").st_uid, 65534u);
  EXPECT_EQ(Stat(app_).st_uid, 65534u);
  EXPECT_EQ(Stat(app_ / "Contents/Info.plist").st_uid, 65534u);
  // Root created the target, so its owner must still be 0; a change that followed the link would
  // have made it 65534.
  EXPECT_EQ(Stat(root_ / "target").st_uid, 0u);
}

}  // namespace
}  // namespace updater::privileged_helper
