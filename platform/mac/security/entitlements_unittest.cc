/*
 * Checks the entitlements lookup against real files in a temporary folder, with the path service
 * overridden to name a file there as the running executable. The one test goes from no
 * entitlements file, to a good one, to several broken ones, rewriting the same path each time.
 */
#include "platform/mac/security/entitlements.h"

#include <gtest/gtest.h>

#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"

namespace security {
namespace {

std::string Entitlements(const std::string& array_items) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<plist version=\"1.0\"><dict><key>keychain-access-groups</key><array>" +
         array_items + "</array></dict></plist>\n";
}

TEST(EntitlementsTest, RunningExecutablesGroupsMatchExactly) {
  base::ScopedTempDir temp_dir;
  ASSERT_TRUE(temp_dir.CreateUniqueTempDir());
  const std::filesystem::path executable = temp_dir.GetPath() / "Velmora";
  ASSERT_TRUE(base::WriteFile(executable, ""));
  ASSERT_TRUE(
      base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, executable, true, false));

  EXPECT_FALSE(RunningExecutableHasKeychainAccessGroup(".a.b"));  // no file
  // The integer between the two strings must be skipped without ending the list.
  ASSERT_TRUE(base::WriteFile(EntitlementsPathFor(executable),
                              Entitlements("<string>.a.b</string><integer>1</integer>"
                                           "<string>TEAM.a.c</string>")));
  EXPECT_EQ(KeychainAccessGroupsOf(executable), (std::vector<std::string>{".a.b", "TEAM.a.c"}));
  EXPECT_TRUE(RunningExecutableHasKeychainAccessGroup(".a.b"));
  // Near misses: a lost leading dot, the tail of "TEAM.a.c", and an empty name.
  EXPECT_FALSE(RunningExecutableHasKeychainAccessGroup("a.b"));
  EXPECT_FALSE(RunningExecutableHasKeychainAccessGroup(".a.c"));
  EXPECT_FALSE(RunningExecutableHasKeychainAccessGroup(""));

  // The empty file stops at the empty-data check; the last text has an array as its root where a
  // dictionary is needed.
  for (const char* broken : {"", "not a plist", "<plist version=\"1.0\"><array/></plist>"}) {
    ASSERT_TRUE(base::WriteFile(EntitlementsPathFor(executable), broken));
    EXPECT_TRUE(KeychainAccessGroupsOf(executable).empty()) << broken;
  }
  base::PathService::RemoveOverrideForTesting(base::FILE_EXE);
}

}  // namespace
}  // namespace security
