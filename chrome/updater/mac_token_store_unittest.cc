/*
 * Exercises the token store against real files in a temporary folder instead of the machine's own.
 * The fixture redirects the search-path lookups to a fake root and home, and its path helpers name
 * the places where the preferences code and the store then look. Tests write files there first and
 * create the store afterwards, because tokens are read only at creation. Pending preference state
 * belongs to the process, so it is dropped before and after each test.
 */
#include "chrome/updater/mac_token_store.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chrome/updater/scoped_log_capture_for_testing.h"
#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/preferences.h"
#include "platform/mac/foundation/search_paths.h"

namespace updater {
namespace {

using Path = std::filesystem::path;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// Spelled out here rather than taken from the branding header, so the tests also pin the domain
// name that the store uses.
constexpr char kDomain[] = "com.Velmora.Velmora";

// Creates the missing parent folders first, since an ofstream cannot; an existing file is
// overwritten.
void WriteFile(const Path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// An XML property list of one dictionary; each entry's value is given as its XML element.
std::string Plist(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries)
    xml += "<key>" + key + "</key>" + value + "\n";
  return xml + "</dict>\n</plist>\n";
}

// The text goes in unescaped, so it must not contain XML special characters such as "<" or "&".
std::string String(const std::string& text) {
  return "<string>" + text + "</string>";
}

// The local domain lies under a temporary root and the user's home under a temporary home.
class MacTokenStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its own
    // folder.
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    temp_ = temp_dir_.GetPath();
    root_ = temp_ / "root";
    home_ = temp_ / "home";
    // From here on folder lookups land under `temp_`; neither `root_` nor `home_` exists yet, and
    // WriteFile creates what a test needs.
    folders_.emplace(home_, root_);
    foundation::ResetPendingPreferencesForTesting();
    // The login name is a folder in ForcedFile's path; were it empty, that level would vanish and
    // the file would lie one folder too high.
    ASSERT_FALSE(foundation::CurrentLoginName().empty());
  }
  void TearDown() override {
    foundation::ResetPendingPreferencesForTesting();
    folders_.reset();
  }

  // Values placed here count as forced, while the same keys in UserFile are merely present.
  Path ForcedFile() const {
    return root_ / "Library/Managed Preferences" / foundation::CurrentLoginName() /
           (std::string(kDomain) + ".plist");
  }
  Path UserFile() const {
    return home_ / "Library/Preferences" / (std::string(kDomain) + ".plist");
  }
  // The level that ClearEnrollmentToken writes to: any user, current host. The host identifier is
  // part of the file name.
  Path AnyUserThisHostFile() const {
    return root_ / "Library/Preferences/ByHost" /
           (std::string(kDomain) + "." + foundation::CurrentHostIdentifier() + ".plist");
  }
  Path DefaultEnrollmentFile() const {
    return root_ / "Library/Velmora/Velmora/CloudManagementEnrollmentToken";
  }
  Path DefaultDmFile() const {
    return root_ / "Library/Application Support/Velmora/CloudManagement";
  }

  Path temp_, root_, home_;
  base::ScopedTempDir temp_dir_;
  std::optional<foundation::ScopedSearchPathOverrideForTesting> folders_;
};

TEST_F(MacTokenStoreTest, DefaultFilesAreReadAndTrimmed) {
  // Mixes blanks, a tab, a carriage return and repeated newlines, so trimming must remove runs of
  // different characters at both ends.
  WriteFile(DefaultEnrollmentFile(), " \t enroll-1234\r\n\n");
  WriteFile(DefaultDmFile(), "\n dm-token-5678 \n");
  std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(Path(), Path());
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->enrollment_token_path(), DefaultEnrollmentFile());
  EXPECT_EQ(store->dm_token_path(), DefaultDmFile());
  EXPECT_EQ(store->enrollment_token(), "enroll-1234");
  EXPECT_EQ(store->dm_token(), "dm-token-5678");
}

TEST_F(MacTokenStoreTest, GivenPathsWinOverTheDefaults) {
  // The default files exist with other contents, so a store that ignored the given paths would
  // return "default-enroll" or "default-dm" and not merely an empty string.
  WriteFile(DefaultEnrollmentFile(), "default-enroll");
  WriteFile(DefaultDmFile(), "default-dm");
  WriteFile(temp_ / "e", "given-enroll\n");
  WriteFile(temp_ / "d", "given-dm\n");
  std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(temp_ / "e", temp_ / "d");
  EXPECT_EQ(store->enrollment_token(), "given-enroll");
  EXPECT_EQ(store->dm_token(), "given-dm");
}

TEST_F(MacTokenStoreTest, WhitespaceOnlyOrMissingFilesGiveEmptyTokens) {
  // Covers two ways to an empty token: this file is read but trims to nothing, while "absent"
  // cannot be read at all.
  WriteFile(temp_ / "e", " \n\t\r\n");
  std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(temp_ / "e", temp_ / "absent");
  EXPECT_EQ(store->enrollment_token(), "");
  EXPECT_EQ(store->dm_token(), "");
  // Inner white space is part of the token.
  WriteFile(temp_ / "e", "  a b\tc  ");
  EXPECT_EQ(ReadTokenFile(temp_ / "e"), "a b\tc");
  EXPECT_EQ(ReadTokenFile(Path()), "");
}

TEST_F(MacTokenStoreTest, NonRegularTokenFilesReadAsEmpty) {
  // A folder must not throw or read garbage, and a FIFO must not block the updater.
  ASSERT_EQ(mkfifo((temp_ / "fifo").c_str(), 0600), 0);
  // The temporary folder itself stands in for the enrollment file and the FIFO for the DM file.
  // Nobody has the FIFO open for writing, so an ordinary blocking open for reading would hang the
  // test here.
  std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(temp_, temp_ / "fifo");
  EXPECT_EQ(store->enrollment_token(), "");
  EXPECT_EQ(store->dm_token(), "");
}

// One row of the source-order table: what each place holds before creation, and the enrollment
// token that must come out.
struct SourceCase {
  const char* name;
  std::vector<std::pair<std::string, std::string>> forced;
  std::vector<std::pair<std::string, std::string>> unforced;
  const char* file;  // null: no file
  const char* expected;
};

TEST_F(MacTokenStoreTest, EnrollmentTokenSourcesInOrder) {
  // Where forced values should win, the file still holds "from-file", so a wrong order shows up as
  // a wrong token. In the first row the winning key is listed second, which shows that the order
  // of entries in the property list does not matter.
  const SourceCase kCases[] = {
      {"both forced: the cloud-management key wins",
       {{"EnrollmentToken", String("second")}, {"CloudManagementEnrollmentToken", String("first")}},
       {},
       "from-file",
       "first"},
      {"only the plain key forced",
       {{"EnrollmentToken", String("second")}},
       {},
       "from-file",
       "second"},
      {"forced but empty falls through",
       {{"CloudManagementEnrollmentToken", String("")}, {"EnrollmentToken", String("second")}},
       {},
       "from-file",
       "second"},
      {"forced non-string is ignored",
       {{"CloudManagementEnrollmentToken", "<integer>42</integer>"}},
       {},
       "from-file",
       "from-file"},
      {"present but not forced is ignored",
       {},
       {{"CloudManagementEnrollmentToken", String("user")}, {"EnrollmentToken", String("user")}},
       " from-file\n",
       "from-file"},
      {"nothing anywhere", {}, {}, nullptr, ""},
  };
  for (const SourceCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // The rows share one fixture, so the files of the previous row must go first; remove does not
    // mind a missing file.
    std::filesystem::remove(ForcedFile());
    std::filesystem::remove(UserFile());
    std::filesystem::remove(DefaultEnrollmentFile());
    if (!c.forced.empty())
      WriteFile(ForcedFile(), Plist(c.forced));
    if (!c.unforced.empty())
      WriteFile(UserFile(), Plist(c.unforced));
    if (c.file)
      WriteFile(DefaultEnrollmentFile(), c.file);
    // A new store is made for each row, because an existing one never reads its sources again.
    EXPECT_EQ(MacTokenStoreCreate(Path(), Path())->enrollment_token(), c.expected);
  }
}

TEST_F(MacTokenStoreTest, ReadForcedPreferenceAnswersOnlyForcedStrings) {
  // "Forced" also has a user value below, so the result shows which level wins. "Number" is forced
  // but is not a string, and "Unforced" exists only at the user level.
  WriteFile(ForcedFile(),
            Plist({{"Forced", String("managed")}, {"Number", "<integer>7</integer>"}}));
  WriteFile(UserFile(), Plist({{"Forced", String("user")}, {"Unforced", String("user")}}));
  EXPECT_EQ(ReadForcedPreference("Forced"), "managed");
  EXPECT_EQ(ReadForcedPreference("Number"), "");
  EXPECT_EQ(ReadForcedPreference("Unforced"), "");
  EXPECT_EQ(ReadForcedPreference("Absent"), "");
}

TEST_F(MacTokenStoreTest, MissingFoldersGiveEmptyPathsAndTheirLogLines) {
  {
    folders_.reset();
    // A null root takes away the local domain's folders while the home stays. Both default paths
    // depend on that domain, so both lookups fail.
    folders_.emplace(home_, std::nullopt);
    ScopedLogCaptureForTesting log;
    std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(Path(), Path());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->enrollment_token_path(), Path());
    EXPECT_EQ(store->dm_token_path(), Path());
    EXPECT_EQ(store->enrollment_token(), "");
    // The order is fixed: the enrollment path is settled before the DM path. The 1 is the
    // verbosity level of the VLOG calls.
    EXPECT_THAT(log.lines(), ElementsAre(Pair(1, "Failed to get local library path."),
                                         Pair(1, "Failed to get Application support path.")));
  }
  {
    // Only Application Support is missing: the enrollment file is still found and read.
    folders_.reset();
    folders_.emplace(home_, root_);
    // Removes one folder from an otherwise working override, which shows that the two lookups fail
    // independently.
    folders_->RemoveFolder(foundation::NSApplicationSupportDirectory,
                           foundation::NSLocalDomainMask);
    WriteFile(DefaultEnrollmentFile(), "enroll");
    ScopedLogCaptureForTesting log;
    std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(Path(), Path());
    EXPECT_EQ(store->enrollment_token(), "enroll");
    EXPECT_EQ(store->dm_token_path(), Path());
    EXPECT_THAT(log.lines(), ElementsAre(Pair(1, "Failed to get Application support path.")));
  }
  {
    // Given paths need no folder search at all.
    folders_.reset();
    folders_.emplace(std::nullopt, std::nullopt);
    ScopedLogCaptureForTesting log;
    // Neither file exists, yet the log stays empty: a missing token file is silent, and only a
    // failed folder lookup logs.
    MacTokenStoreCreate(temp_ / "e", temp_ / "d");
    EXPECT_THAT(log.lines(), IsEmpty());
  }
}

TEST_F(MacTokenStoreTest, ClearEnrollmentTokenClearsMemoryPreferencesAndFile) {
  WriteFile(DefaultEnrollmentFile(), "enroll");
  // These values are present but not forced, so creation skips "a" and "b" and takes "enroll" from
  // the file. "Other" is there to show that the clear removes single keys and not the whole
  // domain.
  WriteFile(AnyUserThisHostFile(), Plist({{"EnrollmentToken", String("a")},
                                          {"CloudManagementEnrollmentToken", String("b")},
                                          {"Other", String("kept")}}));
  std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(Path(), Path());
  ASSERT_EQ(store->enrollment_token(), "enroll");

  EXPECT_TRUE(store->ClearEnrollmentToken());
  EXPECT_EQ(store->enrollment_token(), "");
  EXPECT_FALSE(std::filesystem::exists(DefaultEnrollmentFile()));
  // The level was synchronised to disk: drop this process's view and read the file again.
  foundation::ResetPendingPreferencesForTesting();
  // The lookup is the plain one, not the forced one, so null means that the key is gone from the
  // levels searched and not just unforced.
  EXPECT_EQ(foundation::CFPreferencesCopyAppValue("EnrollmentToken", kDomain), nullptr);
  EXPECT_EQ(foundation::CFPreferencesCopyAppValue("CloudManagementEnrollmentToken", kDomain),
            nullptr);
  EXPECT_EQ(foundation::StringValue(foundation::CFPreferencesCopyAppValue("Other", kDomain)),
            "kept");

  // A second clear finds no file and still succeeds.
  EXPECT_TRUE(store->ClearEnrollmentToken());
}

TEST_F(MacTokenStoreTest, ClearEnrollmentTokenFailsWhenTheFileStays) {
  // A non-empty folder in place of the token file cannot be deleted.
  WriteFile(temp_ / "token" / "inside", "x");
  std::unique_ptr<MacTokenStore> store = MacTokenStoreCreate(temp_ / "token", temp_ / "d");
  // The error is neither success nor a missing file, so it reaches the caller as false.
  EXPECT_FALSE(store->ClearEnrollmentToken());
  EXPECT_EQ(store->enrollment_token(), "");
}

}  // namespace
}  // namespace updater
