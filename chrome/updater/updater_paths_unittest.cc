/*
 * Checks the path builders against base folders that a scoped override puts in place of the real
 * folder search, so the expected paths are exact on whatever machine the tests run. The fixture
 * names a home and a root under a temporary folder, and each test that needs them installs its own
 * override before it calls a builder. One table of scoped builders is walked twice, first with
 * both bases present and then with the base of the asked scope missing. The default layout is
 * tested without an override, and the active flag tests need no fixture because the home folder is
 * an argument.
 */
#include "chrome/updater/updater_paths.h"

#include <stdlib.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chrome/updater/scoped_log_capture_for_testing.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/search_paths.h"

namespace updater {
namespace {

using foundation::ScopedSearchPathOverrideForTesting;
using Path = std::filesystem::path;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// The base folders lie under a fresh temporary folder: home/ for the user domain, root/ for the
// local one.
class UpdaterPathsTest : public ::testing::Test {
 protected:
  // The home and root folders are only named here, not created, so the builders must answer for
  // folders that do not exist on disk.
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    temp_ = temp_dir_.GetPath();
    home_ = temp_ / "home";
    root_ = temp_ / "root";
  }

  Path temp_, home_, root_;
  base::ScopedTempDir temp_dir_;
};

using ScopedBuilder = std::function<std::optional<Path>(UpdaterScope)>;

// Expected paths are kept relative because the temporary bases are known only once SetUp has run;
// the test joins them on.
struct ScopedCase {
  const char* builder;
  ScopedBuilder build;
  const char* user;    // relative to the home folder
  const char* system;  // relative to the root
};

// The wake job is the one row whose two columns differ, in both folder and file name. A new
// builder that takes a scope gets both the present-base and the missing-base check by adding a row
// here.
const ScopedCase kScopedCases[] = {
    {"LibraryFolderPath", LibraryFolderPath, "Library", "Library"},
    {"InstallFolderPath", InstallFolderPath, "Library/Application Support/Velmora/VelmoraUpdater",
     "Library/Application Support/Velmora/VelmoraUpdater"},
    {"CurrentVersionInstallFolder", CurrentVersionInstallFolder,
     "Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1",
     "Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1"},
    {"UpdaterBundlePath", UpdaterBundlePath,
     "Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app",
     "Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app"},
    {"LauncherToolPath", LauncherToolPath,
     "Library/Application "
     "Support/Velmora/VelmoraUpdater/Current/VelmoraUpdater.app/Contents/Helpers/"
     "launcher",
     "Library/Application "
     "Support/Velmora/VelmoraUpdater/Current/VelmoraUpdater.app/Contents/Helpers/"
     "launcher"},
    {"KeystoneShimFolder", KeystoneShimFolder, "Library/Velmora/VelmoraSoftwareUpdate",
     "Library/Velmora/VelmoraSoftwareUpdate"},
    {"KsadminToolPath", KsadminToolPath,
     "Library/Velmora/VelmoraSoftwareUpdate/VelmoraSoftwareUpdate.bundle/Contents/Helpers/ksadmin",
     "Library/Velmora/VelmoraSoftwareUpdate/VelmoraSoftwareUpdate.bundle/Contents/Helpers/ksadmin"},
    {"WakeJobPlistPath", WakeJobPlistPath,
     "Library/LaunchAgents/com.Velmora.VelmoraUpdater.wake.plist",
     "Library/LaunchDaemons/com.Velmora.VelmoraUpdater.wake.system.plist"},
};

TEST_F(UpdaterPathsTest, EveryScopedBuilderForBothScopes) {
  ScopedSearchPathOverrideForTesting folders(home_, root_);
  for (const ScopedCase& c : kScopedCases) {
    SCOPED_TRACE(c.builder);
    // An optional compares unequal to a path when it is empty, so a builder that finds no folder
    // fails the check instead of being dereferenced.
    EXPECT_EQ(c.build(UpdaterScope::kUser), home_ / c.user);
    EXPECT_EQ(c.build(UpdaterScope::kSystem), root_ / c.system);
  }
}

TEST_F(UpdaterPathsTest, CacheFolderIsTheLocalCachesFolderForEveryScope) {
  ScopedSearchPathOverrideForTesting folders(home_, root_);
  // The home folder is available here too, so a builder that searched the user domain would answer
  // with a path under home/ and fail.
  EXPECT_EQ(UpdaterCacheFolder(), root_ / "Library/Caches/com.Velmora.VelmoraUpdater");
  // Nothing of the user domain is needed.
  ScopedSearchPathOverrideForTesting no_home_folders(std::nullopt, root_);
  EXPECT_EQ(UpdaterCacheFolder(), root_ / "Library/Caches/com.Velmora.VelmoraUpdater");
}

TEST_F(UpdaterPathsTest, RelativeBuilders) {
  // Comparing strings is stricter than comparing paths: a doubled separator would still be equal
  // as a path but not as text.
  EXPECT_EQ(InstallFolderRelative().string(), "Velmora/VelmoraUpdater");
  EXPECT_EQ(VersionedExecutableFolder().string(), "VelmoraUpdater.app/Contents/MacOS");
  EXPECT_EQ(UpdaterExecutableName().string(), "VelmoraUpdater.app/Contents/MacOS/VelmoraUpdater");
  // Joining an absolute path with the / operator drops everything to its left, so callers that
  // append this to a version folder depend on it being relative.
  EXPECT_FALSE(UpdaterExecutableName().is_absolute());
}

TEST_F(UpdaterPathsTest, DefaultLayoutIsTheMacOne) {
  // No override: the local domain sits at the real root. Only paths are built; nothing is touched.
  EXPECT_EQ(LibraryFolderPath(UpdaterScope::kSystem), Path("/Library"));
  // Only the system scope has a fixed expected value; the user paths depend on the home folder of
  // the account running the test.
  EXPECT_EQ(InstallFolderPath(UpdaterScope::kSystem),
            Path("/Library/Application Support/Velmora/VelmoraUpdater"));
  EXPECT_EQ(UpdaterCacheFolder(), Path("/Library/Caches/com.Velmora.VelmoraUpdater"));
  EXPECT_EQ(WakeJobPlistPath(UpdaterScope::kSystem),
            Path("/Library/LaunchDaemons/com.Velmora.VelmoraUpdater.wake.system.plist"));
}

TEST_F(UpdaterPathsTest, EveryScopedBuilderIsEmptyWithoutItsBaseFolder) {
  for (UpdaterScope scope : {UpdaterScope::kUser, UpdaterScope::kSystem}) {
    // Only the base of the scope's own domain is missing; the other one stays.
    const bool system = IsSystemInstall(scope);
    // For kUser this passes (nullopt, root_), for kSystem (home_, nullopt). A builder that fell
    // back on the other domain would return a path and fail below.
    ScopedSearchPathOverrideForTesting folders(system ? std::optional<Path>(home_) : std::nullopt,
                                               system ? std::nullopt : std::optional<Path>(root_));
    for (const ScopedCase& c : kScopedCases) {
      // Each row runs once per scope, so the builder's name alone would not tell which run failed.
      SCOPED_TRACE(std::string(c.builder) + (system ? " system" : " user"));
      EXPECT_EQ(c.build(scope), std::nullopt);
    }
  }
}

TEST_F(UpdaterPathsTest, MissingLibraryLogsOnlyForTheSystemScope) {
  {
    ScopedSearchPathOverrideForTesting folders(std::nullopt, root_);
    ScopedLogCaptureForTesting log;
    // A missing user Library is reported by the empty answer alone.
    EXPECT_EQ(InstallFolderPath(UpdaterScope::kUser), std::nullopt);
    EXPECT_THAT(log.lines(), IsEmpty());
  }
  {
    ScopedSearchPathOverrideForTesting folders(home_, std::nullopt);
    ScopedLogCaptureForTesting log;
    EXPECT_EQ(KeystoneShimFolder(UpdaterScope::kSystem), std::nullopt);
    // Exactly one line is expected, so a builder on top of the Library lookup must not log the
    // same failure a second time.
    EXPECT_THAT(log.lines(), ElementsAre(Pair(1, "Could not get local library path")));
  }
}

TEST_F(UpdaterPathsTest, MissingCachesFolderIsEmptyAndLogged) {
  ScopedSearchPathOverrideForTesting folders(home_, root_);
  // Takes away just the local Caches entry. Passing no root at all would remove the local Library
  // too, and the last check could not hold.
  folders.RemoveFolder(foundation::NSCachesDirectory, foundation::NSLocalDomainMask);
  ScopedLogCaptureForTesting log;
  EXPECT_EQ(UpdaterCacheFolder(), std::nullopt);
  EXPECT_THAT(log.lines(), ElementsAre(Pair(1, "Could not get Caches path")));
  // The Library folder is still there for everything else.
  EXPECT_EQ(InstallFolderPath(UpdaterScope::kSystem),
            root_ / "Library/Application Support/Velmora/VelmoraUpdater");
}

TEST(ActiveFlagPathTest, MarkerLiesInTheActivesFolderOfTheHome) {
  EXPECT_EQ(ActiveFlagPath("/Users/ann", "com.Velmora.Velmora"),
            Path("/Users/ann/Library/Velmora/VelmoraSoftwareUpdate/Actives/com.Velmora.Velmora"));
}

TEST(ActiveFlagPathTest, AppIdThatIsNotOneFileNameIsRefused) {
  // Joined without a check, ".." would name the parent of Actives, "../../etc/passwd" would climb
  // to Library/Velmora/etc/passwd, and "/abs" would replace the whole path. The empty id and "."
  // name the folder itself.
  for (const char* app_id : {"", ".", "..", "../../etc/passwd", "a/b", "/abs"}) {
    SCOPED_TRACE(app_id);
    EXPECT_EQ(ActiveFlagPath("/Users/ann", app_id), std::nullopt);
  }
  // The length is given because a view built from the bare literal would end at the null byte and
  // hold just "a". File calls that take C strings would cut the name the same way.
  EXPECT_EQ(ActiveFlagPath("/Users/ann", std::string_view("a\0b", 3)), std::nullopt);
  // Dots inside a name are ordinary.
  EXPECT_NE(ActiveFlagPath("/Users/ann", "..hidden"), std::nullopt);
}

}  // namespace
}  // namespace updater
