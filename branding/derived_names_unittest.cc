/*
 * Compares the built names with literal expectations, first under the default bundle identifier
 * and then under identifiers supplied by ScopedAppForTesting. The apps and the search folders live
 * in a temporary directory made for each test. Identifier and folder overrides end with their
 * scoped objects, whereas the login name must be reset by hand in TearDown.
 */
#include "branding/derived_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <set>
#include <string>

#include "branding/bundle_identity.h"
#include "branding/scoped_app_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/search_paths.h"

namespace branding {
namespace {

constexpr char kUserDataDir[] = "/Users/a/Library/Application Support/Velmora";
// Belongs to the exact text of kUserDataDir; changing one requires recomputing the other.
constexpr char kUserDataDirDigest[] = "40ff5bc12759617423e276561adb2ef4";

class DerivedNamesTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(temp_dir_.CreateUniqueTempDir()); }
  // The override is process-wide and would otherwise reach later tests, even after a failed
  // assertion.
  void TearDown() override { SetLoginNameForTesting(std::nullopt); }
  base::ScopedTempDir temp_dir_;
};

// Every name with the default identifier (nothing stored) and with an app's own.
TEST_F(DerivedNamesTest, NamesCarryTheIdentifier) {
  const int object = 0;
  // The expected address is printed with %p here too, since its format is left to the C library.
  char address[32];
  std::snprintf(address, sizeof(address), "%p", static_cast<const void*>(&object));
  for (std::optional<std::string> stored :
       {std::optional<std::string>(), std::optional<std::string>("org.example.Custom")}) {
    // Lives for one round of the loop. In the first round it stays empty, so the names fall back
    // to the default identifier; in the second its destruction brings that default back for the
    // check after the loop.
    std::optional<ScopedAppForTesting> app;
    if (stored) {
      app.emplace(temp_dir_.GetPath(), stored);
      ASSERT_TRUE(app->ok());
    }
    const std::string id = stored.value_or("com.Velmora.Velmora");
    ASSERT_EQ(BaseBundleIdentifier(), id);
    // UINT64_MAX prints as 18446744073709551615, which would come out as -1 if the number were
    // treated as signed, and 0 still gives a digit.
    struct Case {
      std::string name;
      std::string expected;
    } cases[] = {
        {TaskPortQueueLabel(&object), id + ".ChildProcessTaskPortProvider." + address},
        {RendezvousServerName(4242), id + ".MachPortRendezvousServer.4242"},
        {NamedChannelName(UINT64_MAX), id + ".mojo.18446744073709551615"},
        {NamedChannelName(0), id + ".mojo.0"},
        {AppShimListenerName(kUserDataDir), id + ".apps." + kUserDataDirDigest},
        {TouchBarId(kBrowserWindowTouchBar), id + ".browser-window"},
        {TouchBarId(kCreditCardAutofillTouchBar), id + ".credit-card-autofill"},
        {TouchBarItemId(kBrowserWindowTouchBar, kBackTouchBarItem), id + ".browser-window-BACK"},
        {TouchBarItemId(kTabFullscreenTouchBar, kFullscreenOriginLabelTouchBarItem),
         id + ".tab-fullscreen-FULLSCREEN-ORIGIN-LABEL"},
        {TemporaryFileName(kNewTemporaryFileIdentifier), "." + id + ".XXXXXX"},
        {TemporaryFileName(kOldTemporaryFilesPattern), "." + id + ".*"},
    };
    for (const Case& c : cases)
      EXPECT_EQ(c.name, c.expected) << id;
  }
  // Nothing was kept from the app's identifier once it is gone.
  EXPECT_EQ(TouchBarId(kWebContentTouchBar), "com.Velmora.Velmora.web-content");
}

// Shims reach only the browser whose identifier and user data directory they were given.
TEST_F(DerivedNamesTest, AppShimListenerNamesDifferByIdentifierAndDirectory) {
  // Two identifiers times two directories must give four entries; a name that ignored either one
  // would collapse the set to two.
  std::set<std::string> names;
  for (const char* id : {"com.example.One", "com.example.Two"}) {
    ScopedAppForTesting app(temp_dir_.GetPath() / id, std::string(id));
    ASSERT_TRUE(app.ok());
    for (const char* dir : {kUserDataDir, "/Users/a/Library/Application Support/Velmora Beta"})
      names.insert(AppShimListenerName(dir));
    EXPECT_EQ(AppShimListenerName(kUserDataDir), std::string(id) + ".apps." + kUserDataDirDigest);
  }
  EXPECT_EQ(names.size(), 4u);
}

TEST_F(DerivedNamesTest, ManagedPolicyFilePath) {
  const std::filesystem::path root = temp_dir_.GetPath() / "root";
  // The second folder stands for the local domain, so the expected paths start at "root" and not
  // at "home".
  foundation::ScopedSearchPathOverrideForTesting folders(temp_dir_.GetPath() / "home", root);
  SetLoginNameForTesting("alice");
  EXPECT_EQ(ManagedPolicyFilePath(),
            root / "Library/Managed Preferences/alice/com.Velmora.Velmora.plist");
  {
    // Inside this scope only the file name changes; the folder still follows the login name.
    ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
    EXPECT_EQ(ManagedPolicyFilePath(),
              root / "Library/Managed Preferences/alice/org.example.Custom.plist");
  }
  // No login gives an empty path even though the Library folder is available.
  SetLoginNameForTesting("");
  EXPECT_EQ(ManagedPolicyFilePath(), std::filesystem::path());

  // With the login restored, the missing Library folder is the sole reason for the empty path.
  SetLoginNameForTesting("alice");
  folders.RemoveFolder(foundation::NSLibraryDirectory, foundation::NSLocalDomainMask);
  EXPECT_EQ(ManagedPolicyFilePath(), std::filesystem::path());
}

}  // namespace
}  // namespace branding
