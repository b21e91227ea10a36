/*
 * Checks how a directory constant and a domain mask are turned into folders, both as a full list
 * and as the first match. A ScopedSearchPathOverrideForTesting swaps the home folder and the root
 * for made-up paths while the object lives, so the expected values do not depend on the machine.
 * The test of the defaults makes no override and compares against the real root and home.
 */
#include "platform/mac/foundation/search_paths.h"

#include <optional>

#include "gmock/gmock.h"
#include "gtest/gtest.h"

namespace foundation {
namespace {

using Path = std::filesystem::path;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct LayoutCase {
  NSSearchPathDirectory directory;
  // Without a value the directory has no folder in the user domain, as for NSUserDirectory.
  std::optional<Path> user;  // under the home folder
  Path local;                // under the root
};

TEST(SearchPathsTest, LayoutOfBothDomains) {
  const LayoutCase kCases[] = {
      {NSLibraryDirectory, Path("Library"), Path("Library")},
      {NSCachesDirectory, Path("Library/Caches"), Path("Library/Caches")},
      {NSApplicationSupportDirectory, Path("Library/Application Support"),
       Path("Library/Application Support")},
      {NSUserDirectory, std::nullopt, Path("Users")},
  };
  ScopedSearchPathOverrideForTesting folders(Path("/h/ann"), Path("/r"));
  for (const LayoutCase& c : kCases) {
    SCOPED_TRACE(c.directory);
    std::vector<Path> expected;
    // A domain without a folder is left out of the list: NSUserDirectory expects just /r/Users,
    // while NSCachesDirectory expects /h/ann/Library/Caches and then /r/Library/Caches.
    if (c.user)
      expected.push_back(Path("/h/ann") / *c.user);
    expected.push_back(Path("/r") / c.local);
    // The user domain comes first when both are asked for.
    EXPECT_EQ(NSSearchPathForDirectoriesInDomains(c.directory, NSUserDomainMask | NSLocalDomainMask,
                                                  true),
              expected);
    EXPECT_EQ(FirstSearchPathFolder(c.directory, NSLocalDomainMask), Path("/r") / c.local);
    EXPECT_EQ(FirstSearchPathFolder(c.directory, NSUserDomainMask),
              c.user ? std::optional<Path>(Path("/h/ann") / *c.user) : std::nullopt);
  }
}

TEST(SearchPathsTest, TildeStaysUnlessExpanded) {
  ScopedSearchPathOverrideForTesting folders(Path("/h/ann"), Path("/"));
  // With expansion off the result keeps the tilde, so the overriding home /h/ann must not show up
  // in it.
  EXPECT_THAT(NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, false),
              ElementsAre(Path("~/Library/Caches")));
}

TEST(SearchPathsTest, DefaultLocalDomainIsTheRealRoot) {
  EXPECT_EQ(FirstSearchPathFolder(NSLibraryDirectory, NSLocalDomainMask), Path("/Library"));
  EXPECT_EQ(FirstSearchPathFolder(NSUserDirectory, NSLocalDomainMask), Path("/Users"));
  std::optional<Path> home = HomeDirectory();
  // Stops the test here without a home, since the next line dereferences the optional.
  ASSERT_TRUE(home);
  EXPECT_EQ(FirstSearchPathFolder(NSLibraryDirectory, NSUserDomainMask), *home / "Library");
}

TEST(SearchPathsTest, UndeterminableBasesAndFolders) {
  {
    ScopedSearchPathOverrideForTesting folders(std::nullopt, Path("/r"));
    // An unknown home drops the user domain from the list but does not spoil the local one.
    EXPECT_THAT(NSSearchPathForDirectoriesInDomains(NSLibraryDirectory,
                                                    NSUserDomainMask | NSLocalDomainMask, true),
                ElementsAre(Path("/r/Library")));
    EXPECT_EQ(HomeDirectory(), std::nullopt);
  }
  {
    ScopedSearchPathOverrideForTesting folders(Path("/h"), std::nullopt);
    EXPECT_EQ(FirstSearchPathFolder(NSLibraryDirectory, NSLocalDomainMask), std::nullopt);
    EXPECT_EQ(FirstSearchPathFolder(NSLibraryDirectory, NSUserDomainMask), Path("/h/Library"));
  }
  {
    ScopedSearchPathOverrideForTesting folders(Path("/h"), Path("/r"));
    // Removes one directory in one domain; the checks below show that the user's caches and the
    // local Library stay.
    folders.RemoveFolder(NSCachesDirectory, NSLocalDomainMask);
    EXPECT_EQ(FirstSearchPathFolder(NSCachesDirectory, NSLocalDomainMask), std::nullopt);
    EXPECT_EQ(FirstSearchPathFolder(NSCachesDirectory, NSUserDomainMask),
              Path("/h/Library/Caches"));
    EXPECT_EQ(FirstSearchPathFolder(NSLibraryDirectory, NSLocalDomainMask), Path("/r/Library"));
  }
  // The override ends with its scope.
  EXPECT_EQ(FirstSearchPathFolder(NSCachesDirectory, NSLocalDomainMask), Path("/Library/Caches"));
}

}  // namespace
}  // namespace foundation
