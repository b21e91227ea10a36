/*
 * Lays out a browser bundle with a nested helper in a temporary folder and checks which framework,
 * bundle, identifier and product folder the code derives from it. No program is run: RunAs only
 * overrides the executable path, and the Info.plist files decide the rest. Because the enclosing
 * bundle and the product folder name are kept once computed, a test that changes the executable
 * midway calls ResetBundleIdentityForTesting first. TearDown clears that state and the path
 * overrides for the next test.
 */
#include "branding/bundle_identity.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <thread>
#include <vector>

#include "branding/product_identity.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/bundle/info_plist_writer.h"

namespace branding {
namespace {

using mac::InfoPlistValues;
using mac::PlistFormat;

class BundleIdentityTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath();
    app_ = root_ / "Velmora.app";
    framework_ = app_ / "Contents/Frameworks/Velmora Framework.framework/Versions/129.0.6668.1";
    helper_app_ = framework_ / "Helpers/Velmora Helper.app";
    // Only the framework folder is made here; the Info.plist files are written by the tests that
    // need them, and the executables are never created.
    std::filesystem::create_directories(framework_);
  }
  void TearDown() override {
    ResetBundleIdentityForTesting();
    base::PathService::ResetForTesting();
  }

  // The app's Info.plist is written as XML and the helper's as binary, so both formats get read.
  void WriteApp(const InfoPlistValues& values) {
    ASSERT_TRUE(mac::WriteInfoPlist(app_ / "Contents/Info.plist", values, PlistFormat::kXml));
  }
  void WriteHelper(const InfoPlistValues& values) {
    ASSERT_TRUE(
        mac::WriteInfoPlist(helper_app_ / "Contents/Info.plist", values, PlistFormat::kBinary));
  }
  // The last argument is false, so nothing is created and the path may name a file that does not
  // exist.
  void RunAs(const std::filesystem::path& exe) {
    ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, exe, true, false));
  }
  std::filesystem::path BrowserExe() const { return app_ / "Contents/MacOS/Velmora"; }
  std::filesystem::path HelperExe() const { return helper_app_ / "Contents/MacOS/Velmora Helper"; }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path root_, app_, framework_, helper_app_;
};

TEST_F(BundleIdentityTest, DefaultBeforeSetUp) {
  EXPECT_STREQ(BaseBundleIdentifier(), "com.Velmora.Velmora");
  EXPECT_STREQ(BaseBundleIdentifier(), kDefaultBundleIdentifier);
}

// The browser and its helper (background-only) reach the same framework, bundle and identifier.
TEST_F(BundleIdentityTest, BrowserAndHelperShareIdentity) {
  WriteApp({{"CFBundleIdentifier", std::string("com.example.Browser")}});
  WriteHelper(
      {{"CFBundleIdentifier", std::string("com.example.Browser.helper")}, {"LSUIElement", true}});
  for (bool helper : {false, true}) {
    SCOPED_TRACE(helper ? "helper" : "browser");
    // Without this the second pass would get back the bundle found in the first one, and the
    // helper's own route to it would go untested.
    ResetBundleIdentityForTesting();
    RunAs(helper ? HelperExe() : BrowserExe());
    SetUpBundleIdentity();
    EXPECT_EQ(VersionedFrameworkPath(), framework_);
    ASSERT_TRUE(EnclosingAppBundle());
    EXPECT_EQ(EnclosingAppBundle()->path(), app_);
    // The helper has an identifier of its own, but both passes must report that of the outer app.
    EXPECT_STREQ(BaseBundleIdentifier(), "com.example.Browser");
    EXPECT_EQ(mac::FrameworkBundle()->path(), framework_);
    std::filesystem::path child;
    ASSERT_TRUE(base::PathService::Get(content::CHILD_PROCESS_EXE, &child));
    // Also holds in the helper pass: the helper finds its own executable again by going up to the
    // framework and back down.
    EXPECT_EQ(child, HelperExe());
    EXPECT_EQ(HelpersFolderPath(), framework_ / "Helpers");
    EXPECT_EQ(HelperExecutablePath(), HelperExe());
    // The override creates nothing.
    EXPECT_FALSE(std::filesystem::exists(HelperExe()));
  }
}

// Without "LSUIElement" true a helper counts as an app of its own.
TEST_F(BundleIdentityTest, HelperWithoutBackgroundOnlyFlagIsItsOwnApp) {
  WriteApp({{"CFBundleIdentifier", std::string("com.example.Browser")}});
  WriteHelper({{"CFBundleIdentifier", std::string("com.example.helper")}, {"LSUIElement", false}});
  RunAs(HelperExe());
  SetUpBundleIdentity();
  // Not being background-only, the helper takes the browser's route: two steps up from its
  // executable to its own Contents, then down into a Frameworks folder there.
  EXPECT_EQ(VersionedFrameworkPath(),
            helper_app_ / "Contents/Frameworks/Velmora Framework.framework/Versions/129.0.6668.1");
  ASSERT_TRUE(EnclosingAppBundle());
  EXPECT_EQ(EnclosingAppBundle()->path(), helper_app_);
  EXPECT_STREQ(BaseBundleIdentifier(), "com.example.helper");
  // The versioned folder does not exist there, so the framework override stays clear.
  EXPECT_EQ(mac::FrameworkBundle()->path(), helper_app_);
}

TEST_F(BundleIdentityTest, MissingIdentifierFallsBackToDefault) {
  struct Case {
    const char* name;
    bool write_plist;
    // The last case points outside the app, so the Info.plist that is still written there plays no
    // part.
    std::filesystem::path exe;
  } cases[] = {
      {"no identifier", true, BrowserExe()},
      {"no Info.plist", false, BrowserExe()},
      {"not in an app bundle", true, root_ / "bin/Velmora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(app_ / "Contents/Info.plist");
    if (c.write_plist)
      WriteApp({{"CFBundleName", std::string("Velmora")}});
    // A stored identifier from an earlier set-up is replaced by none.
    ResetBundleIdentityForTesting();
    // Starts each case from a known identifier, so the default seen at the end cannot simply be
    // left over from a process that never stored one.
    WriteApp({{"CFBundleIdentifier", std::string("com.example.first")}});
    RunAs(BrowserExe());
    SetUpBundleIdentity();
    ASSERT_STREQ(BaseBundleIdentifier(), "com.example.first");

    std::filesystem::remove(app_ / "Contents/Info.plist");
    if (c.write_plist)
      WriteApp({{"CFBundleName", std::string("Velmora")}});
    // Drops the kept bundle; otherwise EnclosingAppBundle would return the one found for the first
    // executable, even in the case outside the app.
    ResetBundleIdentityForTesting();
    RunAs(c.exe);
    SetUpBundleIdentity();
    EXPECT_STREQ(BaseBundleIdentifier(), "com.Velmora.Velmora");
  }
}

TEST_F(BundleIdentityTest, NoEnclosingBundleOutsideAnApp) {
  RunAs(root_ / "bin/velmora");
  EXPECT_FALSE(EnclosingAppBundle());
  // The path is worked out from names alone: two steps up from root_/bin/velmora is root_, and
  // nothing checks that the folder exists.
  EXPECT_EQ(VersionedFrameworkPath(),
            root_ / "Frameworks/Velmora Framework.framework/Versions/129.0.6668.1");
}

TEST_F(BundleIdentityTest, ProductDirectoryName) {
  using mac::InfoPlistValue;
  // Covers a usable name, a missing key, an empty string and a value that is not a string; the
  // last three fall back to the product name.
  const std::vector<std::pair<std::optional<InfoPlistValue>, const char*>> cases = {
      {std::string("Velmora Beta"), "Velmora Beta"},
      {std::nullopt, "Velmora"},
      {std::string(""), "Velmora"},
      {true, "Velmora"},
  };
  EXPECT_EQ(ProductDirectoryName(nullptr), "Velmora");
  for (const auto& [value, expected] : cases) {
    SCOPED_TRACE(expected);
    InfoPlistValues values = {{"CFBundleIdentifier", std::string("com.example.Browser")}};
    if (value)
      values["CrProductDirName"] = *value;
    WriteApp(values);
    // The overload that takes a bundle keeps nothing, so the cases need no reset between them.
    EXPECT_EQ(ProductDirectoryName(mac::Bundle::Open(app_).get()), expected);
  }
}

TEST_F(BundleIdentityTest, DefaultUserDataDirectoryUsesProductDirectoryOnce) {
  const char* old_home = getenv("HOME");
  // Copied before setenv, which may invalidate the text that getenv returned.
  const std::string saved_home = old_home ? old_home : "";
  setenv("HOME", (root_ / "home").c_str(), 1);
  WriteApp({{"CrProductDirName", std::string("Velmora Beta")}});
  RunAs(BrowserExe());
  // This first call fixes the product folder name for the rest of the test.
  EXPECT_EQ(DefaultUserDataDirectory(), root_ / "home/Library/Application Support/Velmora Beta");
  EXPECT_EQ(ProductDirectoryName(), "Velmora Beta");
  // Kept for the life of the process.
  WriteApp({{"CrProductDirName", std::string("Other")}});
  EXPECT_EQ(ProductDirectoryName(), "Velmora Beta");
  // The home folder is looked up again here, but the product folder name is still the first one.
  EXPECT_EQ(DefaultUserDataDirectory(), root_ / "home/Library/Application Support/Velmora Beta");
  // An unset HOME is removed again, not set to an empty string, which would be a different state.
  if (old_home)
    setenv("HOME", saved_home.c_str(), 1);
  else
    unsetenv("HOME");
}

TEST_F(BundleIdentityTest, ConcurrentFirstUseSeesOneValue) {
  WriteApp({{"CFBundleIdentifier", std::string("com.example.Browser")},
            {"CrProductDirName", std::string("Velmora Beta")}});
  RunAs(BrowserExe());
  // Both vectors get their full size before any thread starts. Each thread then writes only its
  // own elements, which needs no lock.
  std::vector<std::shared_ptr<const mac::Bundle>> seen(8);
  std::vector<std::string> names(seen.size());
  std::vector<std::thread> threads;
  for (size_t i = 0; i < seen.size(); ++i) {
    // `i` is captured by value because the loop goes on changing it while the threads run.
    threads.emplace_back([&seen, &names, i] {
      // Half the threads start from the product directory name, which needs the bundle first.
      if (i % 2)
        names[i] = ProductDirectoryName();
      // Odd threads have by now taken the bundle lock inside the product name lock; even ones take
      // and release the bundle lock first. No thread holds them in the opposite order, so they
      // cannot deadlock.
      seen[i] = EnclosingAppBundle();
      if (i % 2 == 0)
        names[i] = ProductDirectoryName();
    });
  }
  for (std::thread& thread : threads)
    thread.join();
  // Needed for the comparison below, which eight null pointers would pass as well.
  ASSERT_TRUE(seen[0]);
  for (size_t i = 0; i < seen.size(); ++i) {
    // Compares addresses, not contents: every thread must hold the same Bundle object, not an
    // equal one opened a second time.
    EXPECT_EQ(seen[i].get(), seen[0].get());
    EXPECT_EQ(names[i], "Velmora Beta");
  }
}

}  // namespace
}  // namespace branding
