/*
 * Checks the product's folders and files against a temporary directory tree instead of the
 * machine's real folders. The fixture points the search paths and the path service at a made-up
 * home and root, registers the provider, and undoes the global state after each test. The tests
 * then create or remove files and folders and compare whole paths, covering the order of fallbacks
 * as well as the failures. The Endpoint Verification storage and the clone folder are exercised
 * here too.
 */
#include "branding/product_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "branding/bundle_identity.h"
#include "branding/endpoint_verification.h"
#include "branding/scoped_app_for_testing.h"
#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/darwin/dirhelper.h"
#include "platform/mac/foundation/search_paths.h"

namespace branding {
namespace {

using Path = std::filesystem::path;

// The path service, the search-path override and the bundle identity are shared by the whole
// process, so what a test changes in them has to be undone in TearDown or it would reach the next
// test.
class ProductPathsTest : public testing::Test {
 protected:
  void SetUp() override {
    // This comes first because the paths below are built from the temporary directory.
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    home_ = temp_dir_.GetPath() / "home";
    root_ = temp_dir_.GetPath() / "root";
    // The override needs both paths at construction, and they aren't known until now, which is why
    // the member is an optional filled here.
    folders_.emplace(home_, root_);
    // EndpointVerificationFolder asks the path service for this key, so the search-path override
    // is backed by an override of the key itself.
    ASSERT_TRUE(base::PathService::Override(base::DIR_APP_DATA, AppData()));
    base::PathService::SetDefaultUserDataDirProvider(&DefaultUserDataDirectory);
    RegisterProductPathProvider();
  }
  void TearDown() override {
    folders_.reset();
    base::PathService::ResetForTesting();
    ResetBundleIdentityForTesting();
  }

  // The user's folder lies under home_ and the local-domain one under root_, so a mix-up of the
  // two domains shows as a wrong path.
  Path AppData() const { return home_ / "Library/Application Support"; }
  Path LocalAppSupport() const { return root_ / "Library/Application Support"; }

  base::ScopedTempDir temp_dir_;
  Path home_, root_;
  std::optional<foundation::ScopedSearchPathOverrideForTesting> folders_;
};

TEST_F(ProductPathsTest, PathProviderRows) {
  const Path user_data = AppData() / "Velmora";
  struct Case {
    int key;
    Path expected;
  } cases[] = {
      {chrome::DIR_USER_DATA, user_data},
      {chrome::DIR_EXTERNAL_EXTENSIONS, user_data / "External Extensions"},
      {chrome::DIR_STANDALONE_EXTERNAL_EXTENSIONS,
       LocalAppSupport() / "Velmora/External Extensions"},
      {chrome::DIR_NATIVE_MESSAGING, "/Library/Application Support/velmora/NativeMessagingHosts"},
      {chrome::DIR_USER_NATIVE_MESSAGING, user_data / "NativeMessagingHosts"},
  };
  // The lookups go through the path service and not straight to ProductPathProvider, so the
  // registration of its two keys is tested as well.
  for (const Case& c : cases) {
    Path path;
    ASSERT_TRUE(base::PathService::Get(c.key, &path)) << c.key;
    EXPECT_EQ(path, c.expected) << c.key;
  }
  // Only the user data directory is made.
  EXPECT_TRUE(std::filesystem::is_directory(user_data));
  // A lookup gives a path without making the folder, so a caller that wants to write there has to
  // create it.
  EXPECT_FALSE(std::filesystem::exists(user_data / "External Extensions"));
  EXPECT_FALSE(std::filesystem::exists(LocalAppSupport()));
}

// Another identifier and product folder rename the user's folders, not the fixed system one.
TEST_F(ProductPathsTest, SystemNativeMessagingFolderStaysLowerCase) {
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  ASSERT_TRUE(mac::WriteInfoPlist(app.app() / "Contents/Info.plist",
                                  {{"CFBundleIdentifier", std::string("org.example.Custom")},
                                   {"CrProductDirName", std::string("Velmora Beta")}},
                                  mac::PlistFormat::kXml));
  // The reset follows the writing of the plist and precedes the new set-up, so that the lookups
  // below see the new identifier and folder name.
  ResetBundleIdentityForTesting();
  SetUpBundleIdentity();
  Path path;
  ASSERT_TRUE(base::PathService::Get(chrome::DIR_NATIVE_MESSAGING, &path));
  EXPECT_EQ(path, "/Library/Application Support/velmora/NativeMessagingHosts");
  ASSERT_TRUE(base::PathService::Get(chrome::DIR_USER_NATIVE_MESSAGING, &path));
  EXPECT_EQ(path, AppData() / "Velmora Beta/NativeMessagingHosts");
  ASSERT_TRUE(base::PathService::Get(chrome::DIR_STANDALONE_EXTERNAL_EXTENSIONS, &path));
  // This row stays "Velmora" and not "Velmora Beta", because the provider builds it from the
  // constant kProductName and not from the plist.
  EXPECT_EQ(path, LocalAppSupport() / "Velmora/External Extensions");
}

TEST_F(ProductPathsTest, PathProviderFailures) {
  folders_->RemoveFolder(foundation::NSApplicationSupportDirectory, foundation::NSLocalDomainMask);
  // With no default user data directory, the two lookups below that depend on it have to fail as
  // well.
  base::PathService::SetDefaultUserDataDirProvider([] { return std::optional<Path>(); });
  // A sentinel value shows that a failed lookup doesn't write to its out parameter.
  Path path = "/untouched";
  EXPECT_FALSE(base::PathService::Get(chrome::DIR_STANDALONE_EXTERNAL_EXTENSIONS, &path));
  EXPECT_FALSE(base::PathService::Get(chrome::DIR_EXTERNAL_EXTENSIONS, &path));
  EXPECT_FALSE(base::PathService::Get(chrome::DIR_USER_NATIVE_MESSAGING, &path));
  EXPECT_EQ(path, "/untouched");
  // The fixed folder needs nothing.
  EXPECT_TRUE(base::PathService::Get(chrome::DIR_NATIVE_MESSAGING, &path));
}

// Each case lists the files present and the one that must win. The user's directory beats the
// local one whatever the file name: a master file there is chosen over an initial file in the
// local folder.
TEST_F(ProductPathsTest, InitialPreferencesSearchOrder) {
  const Path user = AppData() / "Velmora";
  const Path local = LocalAppSupport() / "Velmora";
  struct Case {
    const char* name;
    std::vector<Path> present;
    Path expected;
  } cases[] = {
      {"both in the user data directory",
       {user / "Velmora Initial Preferences", user / "Velmora Master Preferences",
        local / "Velmora Initial Preferences"},
       user / "Velmora Initial Preferences"},
      {"the user's master before the system's initial",
       {user / "Velmora Master Preferences", local / "Velmora Initial Preferences"},
       user / "Velmora Master Preferences"},
      {"the system's initial",
       {local / "Velmora Initial Preferences", local / "Velmora Master Preferences"},
       local / "Velmora Initial Preferences"},
      {"the system's master",
       {local / "Velmora Master Preferences"},
       local / "Velmora Master Preferences"},
      {"none", {}, local / "Velmora Master Preferences"},
  };
  // Both folders are emptied before each case, since a file left by the previous one could win the
  // search.
  for (const Case& c : cases) {
    std::filesystem::remove_all(user);
    std::filesystem::remove_all(local);
    for (const Path& file : c.present) {
      std::filesystem::create_directories(file.parent_path());
      ASSERT_TRUE(base::WriteFile(file, "{}"));
    }
    EXPECT_EQ(InitialPreferencesPath(), c.expected) << c.name;
  }
}

// The default directory is searched even when the session uses another one.
TEST_F(ProductPathsTest, InitialPreferencesIgnoreTheSessionsDirectory) {
  const Path other = temp_dir_.GetPath() / "other";
  // The session's directory gets a matching file that must not be found. With nothing in the
  // default directory or the local folder, the search ends at its unchecked last fallback.
  ASSERT_TRUE(base::PathService::Override(chrome::DIR_USER_DATA, other));
  ASSERT_TRUE(base::WriteFile(other / "Velmora Initial Preferences", "{}"));
  EXPECT_EQ(InitialPreferencesPath(), LocalAppSupport() / "Velmora/Velmora Master Preferences");

  // The default user data directory can still be determined here but holds neither file, so losing
  // the local folder is enough to make the result empty.
  folders_->RemoveFolder(foundation::NSApplicationSupportDirectory, foundation::NSLocalDomainMask);
  EXPECT_EQ(InitialPreferencesPath(), Path());
  std::filesystem::create_directories(AppData() / "Velmora");
  // A file in the user's directory is found before the local folder is asked for, so the missing
  // local folder no longer matters.
  ASSERT_TRUE(base::WriteFile(AppData() / "Velmora/Velmora Master Preferences", "{}"));
  EXPECT_EQ(InitialPreferencesPath(), AppData() / "Velmora/Velmora Master Preferences");
}

TEST_F(ProductPathsTest, EndpointVerificationFiles) {
  const Path folder = AppData() / "velmora/Endpoint Verification";
  EXPECT_EQ(EndpointVerificationFolder(), folder);
  ASSERT_TRUE(StoreEndpointVerificationData("device-id", "secret"));
  // Reading the file directly shows that the name is used as the file name and the data is stored
  // unchanged.
  EXPECT_EQ(base::ReadFileToString(folder / "device-id"), "secret");
  EXPECT_EQ(RetrieveEndpointVerificationData("device-id"), "secret");
  EXPECT_EQ(RetrieveEndpointVerificationData("unknown"), std::nullopt);

  // Names that would leave the folder, or name it, are refused before anything is touched.
  ASSERT_TRUE(base::WriteFile(AppData() / "velmora/outside", "kept"));
  // The empty name and "." stand for the folder itself, ".." and "../outside" climb out of it, and
  // "a/b" goes a level deeper. "/tmp/x" is absolute, and joining an absolute path to a folder
  // drops the folder altogether.
  for (const char* name : {"", ".", "..", "../outside", "a/b", "/tmp/x"}) {
    EXPECT_FALSE(EndpointVerificationFile(name)) << name;
    EXPECT_FALSE(StoreEndpointVerificationData(name, "x")) << name;
    EXPECT_EQ(RetrieveEndpointVerificationData(name), std::nullopt) << name;
  }
  EXPECT_EQ(base::ReadFileToString(AppData() / "velmora/outside"), "kept");
  // Cutting "a/b" down to its last component would have left a file "b" here.
  EXPECT_FALSE(std::filesystem::exists(folder / "b"));
}

// Outside a real /private/var/folders the helper's folder is refused.
TEST_F(ProductPathsTest, CloneTempFolderOutsidePerUserFoldersIsNone) {
  const Path helper_root = temp_dir_.GetPath() / "folders";
  darwin::ScopedPerUserFoldersRootForTesting per_user(helper_root);
  EXPECT_EQ(CloneTempFolder(), std::nullopt);  // No root: the helper answers none.
  ASSERT_TRUE(std::filesystem::create_directory(helper_root));
  char buffer[1024];
  // Now that the root exists the helper answers, so the nullopt expected below has to come from
  // CloneTempFolder's own checks and not from the helper.
  ASSERT_TRUE(
      darwin::_dirhelper(darwin::DIRHELPER_USER_LOCAL_TRANSLOCATION, buffer, sizeof(buffer)));
  EXPECT_EQ(CloneTempFolder(), std::nullopt);
}

}  // namespace
}  // namespace branding
