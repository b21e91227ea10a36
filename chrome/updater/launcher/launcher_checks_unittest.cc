// The launcher's pure rules: mode selection, release parsing, limit raising, the ACL rule, the
// requirement text and the embedded Info.plist.
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <cstring>
#include <string>
#include <vector>

#include "chrome/updater/launcher/info_plist.h"
#include "chrome/updater/launcher/launcher.h"
#include "chrome/updater/updater_branding.h"
#include "velmora/product_settings.h"

namespace updater::launcher {
namespace {

using darwin::kRlimInfinity;
using darwin::ResourceLimit;

// ModeFromArguments compares the whole of argv[1], case included, and looks no further. So
// "--server --internal" selects neither mode although "--internal" is present, "--test=1" is no
// match, and of two valid switches the first wins.
TEST(LauncherModeTest, OnlyTheFirstArgumentCounts) {
  struct Case {
    std::vector<const char*> arguments;
    bool test;
    bool internal;
  };
  const Case kCases[] = {
      {{"launcher"}, false, false},
      {{"launcher", "--test"}, true, false},
      {{"launcher", "--internal"}, false, true},
      {{"launcher", "--test", "--internal"}, true, false},
      {{"launcher", "--internal", "--test"}, false, true},
      {{"launcher", "--server", "--internal"}, false, false},
      {{"launcher", "--TEST"}, false, false},
      {{"launcher", "--test=1"}, false, false},
      {{"launcher", ""}, false, false},
  };
  for (const Case& c : kCases) {
    // The copy gains the trailing null a real argv has, while the count passed leaves it out:
    // {"launcher"} becomes two pointers with a count of 1, so the parser must accept a run without
    // arguments.
    std::vector<const char*> argv = c.arguments;
    argv.push_back(nullptr);
    const Mode mode = ModeFromArguments(static_cast<int>(c.arguments.size()), argv.data());
    // The label falls back to "(none)" because the first row has no element 1 to print.
    EXPECT_EQ(mode.test, c.test) << (c.arguments.size() > 1 ? c.arguments[1] : "(none)");
    EXPECT_EQ(mode.internal, c.internal) << (c.arguments.size() > 1 ? c.arguments[1] : "(none)");
  }
}

// The shape is judged before the version. Without leading digits the answer is 71, and a number
// not followed by a dot is 76, so "15" is malformed rather than too old. The number is then
// compared: 16 passes and 15 gives 69. "-23.0" also gives 69, so a minus sign is read as part of
// the number and not as a missing one.
TEST(LauncherReleaseTest, ParsesTheMajorNumber) {
  struct Case {
    const char* release;
    int exit_status;
    const char* message;
  };
  const Case kCases[] = {
      {"23.6.0", 0, ""},
      {"16.0.0", 0, ""},
      {"20.1", 0, ""},
      {"100.0.0", 0, ""},
      {"15.6.0", 69, "launcher requires macOS 10.12 or later"},
      {"0.0", 69, "launcher requires macOS 10.12 or later"},
      {"-23.0", 69, "launcher requires macOS 10.12 or later"},
      {"", 71, "empty uname.release"},
      {"Darwin", 71, "empty uname.release"},
      {".23", 71, "empty uname.release"},
      {"23", 76, "malformed uname.release (23)"},
      {"23-RELEASE", 76, "malformed uname.release (23-RELEASE)"},
      {"15", 76, "malformed uname.release (15)"},
  };
  for (const Case& c : kCases) {
    const ReleaseCheck check = CheckKernelRelease(c.release);
    EXPECT_EQ(check.exit_status, c.exit_status) << c.release;
    EXPECT_EQ(check.message, c.message) << c.release;
  }
}

// The soft limit becomes the larger of its old value and per_uid, and the hard limit the larger of
// its old value and maxproc. The hard limit must then not end below the soft one: from 100/1000
// with 800 and 2000, the soft limit rises to 2000, the hard one would stay at 1000, and so it is
// lifted to 2000.
TEST(LauncherLimitsTest, ProcessLimitIsOnlyRaised) {
  struct Case {
    ResourceLimit current;
    uint64_t maxproc;
    uint64_t per_uid;
    ResourceLimit expected;
  };
  const Case kCases[] = {
      {{100, 200}, 4000, 2000, {2000, 4000}},    // both raised
      {{3000, 5000}, 4000, 2000, {3000, 5000}},  // both already above
      {{100, 4000}, 4000, 2000, {2000, 4000}},   // hard already equal
      {{100, 1000}, 800, 2000, {2000, 2000}},    // hard follows the new soft
      {{kRlimInfinity, kRlimInfinity}, 4000, 2000, {kRlimInfinity, kRlimInfinity}},
      {{100, kRlimInfinity}, 4000, 2000, {2000, kRlimInfinity}},
  };
  for (const Case& c : kCases) {
    const ResourceLimit raised = RaiseProcessLimit(c.current, c.maxproc, c.per_uid);
    // The two halves are compared separately, and the starting limits are printed because the rows
    // have no names.
    EXPECT_EQ(raised.rlim_cur, c.expected.rlim_cur)
        << c.current.rlim_cur << "/" << c.current.rlim_max;
    EXPECT_EQ(raised.rlim_max, c.expected.rlim_max)
        << c.current.rlim_cur << "/" << c.current.rlim_max;
  }
}

// Each half is raised to its own minimum and kept when already higher, so 300/300 against 256 and
// 10240 becomes 300/10240. A minimum of 0 therefore leaves the soft limit as it was. Infinity
// needs no special handling as long as it compares as a very large unsigned number.
TEST(LauncherLimitsTest, TableRowsOnlyRaise) {
  struct Case {
    ResourceLimit current;
    uint64_t soft_minimum;
    uint64_t hard_minimum;
    ResourceLimit expected;
  };
  const Case kCases[] = {
      // RLIMIT_NOFILE row.
      {{64, 1024}, 256, 10240, {256, 10240}},
      {{1024, 524288}, 256, 10240, {1024, 524288}},
      {{300, 300}, 256, 10240, {300, 10240}},
      // RLIMIT_STACK row: a hard limit below the new soft follows it.
      {{20000000, 20000000}, 8388608, 67092480, {20000000, 67092480}},
      {{kRlimInfinity, kRlimInfinity}, 8388608, 67092480, {kRlimInfinity, kRlimInfinity}},
      // RLIMIT_CORE row: soft stays, hard becomes unlimited.
      {{0, 0}, 0, kRlimInfinity, {0, kRlimInfinity}},
      {{4096, 8192}, 0, kRlimInfinity, {4096, kRlimInfinity}},
      // Unlimited rows.
      {{10, 20}, kRlimInfinity, kRlimInfinity, {kRlimInfinity, kRlimInfinity}},
      // Unsigned comparison: values above 2^63 - 1 are never taken for small ones.
      {{~uint64_t{0}, ~uint64_t{0}}, 256, 10240, {~uint64_t{0}, ~uint64_t{0}}},
  };
  for (const Case& c : kCases) {
    const ResourceLimit raised = RaiseLimit(c.current, c.soft_minimum, c.hard_minimum);
    EXPECT_EQ(raised.rlim_cur, c.expected.rlim_cur)
        << c.current.rlim_cur << "/" << c.current.rlim_max;
    EXPECT_EQ(raised.rlim_max, c.expected.rlim_max)
        << c.current.rlim_cur << "/" << c.current.rlim_max;
  }
}

// Resource 7, the process limit, has no row here: its minimums are arguments of RaiseProcessLimit
// instead of constants.
TEST(LauncherLimitsTest, TableHasTheRowsInOrder) {
  const int kResources[] = {4, 0, 1, 2, 3, 5, 6, 8};
  // This has to stop the test on a mismatch, since the loop and the fixed indexes below would
  // otherwise read past a shorter table.
  ASSERT_EQ(kLimitTable.size(), std::size(kResources));
  for (size_t i = 0; i < kLimitTable.size(); ++i) {
    EXPECT_EQ(kLimitTable[i].resource, kResources[i]) << i;
  }
  // The index is the row's position, not the resource number: row 4 holds resource 3, the stack,
  // and row 7 holds resource 8, the open files.
  EXPECT_EQ(kLimitTable[4].soft_minimum, 8388608u);
  EXPECT_EQ(kLimitTable[4].hard_minimum, 67092480u);
  EXPECT_EQ(kLimitTable[7].soft_minimum, 256u);
  EXPECT_EQ(kLimitTable[7].hard_minimum, 10240u);
  EXPECT_EQ(kRlimInfinity, (uint64_t{1} << 63) - 1);
}

// An entry is loose when three things hold together: it allows, its holder is not root, and its
// mask has at least one write-like right. The root row sets all mask bits to show that the holder
// alone clears it, and the deny row keeps a write right to show that the tag does.
TEST(LauncherAclRuleTest, OnlyWriteLikeRightsOfOthersAreLoose) {
  const darwin::uuid_t root = darwin::UuidForUserId(0);
  const darwin::uuid_t user = darwin::UuidForUserId(501);
  darwin::uuid_t wheel;
  // Group 0 has a different UUID from user 0, so a write right for the group counts as loose even
  // though both ids are 0.
  darwin::mbr_gid_to_uuid(0, wheel);
  struct Case {
    const char* name;
    darwin::acl_tag_t tag;
    darwin::uuid_t who;
    darwin::acl_permset_mask_t mask;
    bool loose;
  };
  const Case kCases[] = {
      {"user write data", darwin::kAclExtendedAllow, user, darwin::kAclWriteData, true},
      {"user delete", darwin::kAclExtendedAllow, user, darwin::kAclDelete, true},
      {"user append", darwin::kAclExtendedAllow, user, darwin::kAclAppendData, true},
      {"user delete child", darwin::kAclExtendedAllow, user, darwin::kAclDeleteChild, true},
      {"user write attributes", darwin::kAclExtendedAllow, user, darwin::kAclWriteAttributes, true},
      {"user write xattrs", darwin::kAclExtendedAllow, user, darwin::kAclWriteExtAttributes, true},
      {"user write security", darwin::kAclExtendedAllow, user, darwin::kAclWriteSecurity, true},
      {"user change owner", darwin::kAclExtendedAllow, user, darwin::kAclChangeOwner, true},
      {"group 0 write", darwin::kAclExtendedAllow, wheel, darwin::kAclWriteData, true},
      {"user read and execute", darwin::kAclExtendedAllow, user,
       darwin::kAclReadData | darwin::kAclExecute | darwin::kAclReadAttributes |
           darwin::kAclReadExtAttributes | darwin::kAclReadSecurity,
       false},
      {"root write", darwin::kAclExtendedAllow, root, ~darwin::acl_permset_mask_t{0}, false},
      {"deny write", darwin::kAclExtendedDeny, user, darwin::kAclWriteData, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsLooseAclEntry(c.tag, c.who, c.mask, root), c.loose) << c.name;
  }
}

TEST(LauncherRequirementTest, IsTheConjunctionInOrder) {
  // The text is spelled out here, apart from the team, so that a changed clause, order or
  // identifier shows up. In the requirement language the leaf is the signing certificate and
  // certificate 1 is the one that issued it.
  EXPECT_EQ(
      UpdaterRequirement(),
      std::string("anchor apple generic and certificate 1[field.1.2.840.113635.100.6.2.6] and "
                  "certificate leaf[field.1.2.840.113635.100.6.1.13] and "
                  "certificate leaf[subject.OU] = \"") +
          velmora::settings::kCodeSigningTeamId +
          "\" and identifier \"com.Velmora.VelmoraUpdater\"");
  // Apple team identifiers have ten characters.
  EXPECT_EQ(std::string(velmora::settings::kCodeSigningTeamId).size(), 10u);
}

// The launcher keeps its paths as constants of its own, and the updater's branding constants are
// joined here to check them. A new version or product name on one side alone fails this test
// instead of leaving the launcher pointing at a missing bundle.
TEST(LauncherPathsTest, AgreeWithTheUpdatersIdentity) {
  const std::string bundle = std::string("/Library/Application Support/") + kCompanyShortName +
                             "/" + kProductFullName + "/" + kUpdaterVersion + "/" +
                             kProductFullName + kExecutableSuffix + ".app";
  EXPECT_EQ(kSystemBundlePath, bundle);
  EXPECT_EQ(kSystemExecutablePath,
            bundle + "/Contents/MacOS/" + kProductFullName + kExecutableSuffix);
  // The user path is the same string, appended whole to the home directory, so its leading slash
  // serves as the separator.
  EXPECT_STREQ(kUserRelativeExecutablePath, kSystemExecutablePath);
  EXPECT_STREQ(kUpdaterBundleIdentifier, kMacBundleIdentifierString);
}

TEST(LauncherInfoPlistTest, NamesTheLauncher) {
  plist_t root = nullptr;
  plist_from_xml(kInfoPlist, static_cast<uint32_t>(std::strlen(kInfoPlist)), &root);
  ASSERT_NE(root, nullptr);
  // A missing key or a node of another type yields "(missing)", which fails the comparison with a
  // readable value. The library hands out an allocated copy of the string, so it is moved into a
  // std::string before being freed; free accepts the null left when nothing was read.
  auto text = [&](const char* key) {
    plist_t node = plist_dict_get_item(root, key);
    char* value = nullptr;
    if (node != nullptr && plist_get_node_type(node) == PLIST_STRING) {
      plist_get_string_val(node, &value);
    }
    std::string result = value != nullptr ? value : "(missing)";
    free(value);
    return result;
  };
  // The identifier is the one the requirement text demands of the updater, while the names that
  // follow are the launcher's own.
  EXPECT_EQ(text("CFBundleIdentifier"), "com.Velmora.VelmoraUpdater");
  EXPECT_EQ(text("CFBundleName"), "launcher");
  EXPECT_EQ(text("CFBundleExecutable"), "launcher");
  EXPECT_EQ(text("CFBundleDisplayName"), "launcher");
  EXPECT_EQ(text("CFBundleVersion"), "1.0");
  EXPECT_EQ(text("CFBundlePackageType"), "APPL");
  EXPECT_EQ(text("LSMinimumSystemVersion"), "11.0");
  // The node still belongs to root, so freeing root at the end releases it too.
  plist_t ui_element = plist_dict_get_item(root, "LSUIElement");
  ASSERT_NE(ui_element, nullptr);
  ASSERT_EQ(plist_get_node_type(ui_element), PLIST_BOOLEAN);
  uint8_t flag = 0;
  plist_get_bool_val(ui_element, &flag);
  EXPECT_TRUE(flag);
  plist_free(root);
}

}  // namespace
}  // namespace updater::launcher
