#include "branding/app_shim_bundle.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <plist/plist.h>
#include <sys/stat.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "branding/scoped_app_for_testing.h"
#include "platform/base/file_util.h"
#include "platform/base/histograms.h"
#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/preferences.h"

namespace branding {
namespace {

using Path = std::filesystem::path;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;

constexpr char kAppId[] = "abcdefghijklmnopabcdefghijklmnop";
const Path kResources = VELMORA_APP_SHIM_RESOURCES;

// The built Info.plist, read back with libplist.
class ShimPlist {
 public:
  // A file that is missing or does not parse leaves root_ null. Only ok() checks for that, so
  // tests assert ok() before they read a key.
  explicit ShimPlist(const Path& shim) {
    std::optional<std::string> data = base::ReadFileToString(shim / "Contents/Info.plist");
    plist_t root = nullptr;
    if (data)
      plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &root);
    root_.reset(root);
  }
  bool ok() const { return root_ && plist_get_node_type(root_.get()) == PLIST_DICT; }
  // The node still belongs to root_: it must not be freed, nor used once this object is gone. A
  // missing key gives null, which tests use to check that a key is absent.
  plist_t Get(const char* key) const { return plist_dict_get_item(root_.get(), key); }
  // PropertyList frees the node it holds, so it gets a copy. Handing it the node inside root_
  // would free that node twice.
  std::optional<std::string> String(const char* key) const {
    foundation::PropertyList copy(Get(key) ? plist_copy(Get(key)) : nullptr);
    return foundation::StringValue(copy);
  }
  // A missing key or another type gives nullopt, not false, so a comparison with false also proves
  // that the key was written.
  std::optional<bool> Bool(const char* key) const {
    plist_t node = Get(key);
    if (!node || plist_get_node_type(node) != PLIST_BOOLEAN)
      return std::nullopt;
    uint8_t value = 0;
    plist_get_bool_val(node, &value);
    return value != 0;
  }
  // A null array reads as an empty list. An element that is not a string keeps its place as a
  // marker text, so a mismatch shows where it is and the list does not get shorter.
  static std::vector<std::string> Strings(plist_t array) {
    std::vector<std::string> texts;
    for (uint32_t i = 0; array && i < plist_array_get_size(array); ++i) {
      foundation::PropertyList item(plist_copy(plist_array_get_item(array, i)));
      texts.push_back(foundation::StringValue(item).value_or("<not a string>"));
    }
    return texts;
  }

 private:
  foundation::PropertyList root_;
};

// Members are destroyed in reverse order, so temp_dir_ outlives the app whose files lie in it.
class AppShimBundleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    // The app comes first because the template and loader paths used below are resolved against
    // it.
    app_.emplace(temp_dir_.GetPath(), std::string("org.example.Custom"));
    ASSERT_TRUE(app_->ok());
    // copy_file does not create parent folders, so both must exist before the copies.
    std::filesystem::create_directories(app_->framework() / "Resources");
    std::filesystem::create_directories(app_->framework() / "Helpers");
    std::filesystem::copy_file(kResources / "app_mode-Info.plist", AppShimTemplatePath());
    std::filesystem::copy_file(kResources / "app_mode_loader", AppShimLoaderPath());
    staging_ = temp_dir_.GetPath() / "staging/My App.app";
    // Only the parent is created. The bundle folder itself is left to BuildShimBundle, which
    // refuses to work when the parent is missing.
    std::filesystem::create_directories(staging_.parent_path());
    user_data_ = temp_dir_.GetPath() / "Velmora";
  }
  // Takes the app down while its folder still exists.
  void TearDown() override { app_.reset(); }

  // A valid app as a starting point. Signing, file handlers and URL schemes keep their defaults,
  // and ShimSharedByAllProfiles relies on that when it expects no document or URL types. The data
  // folder names "Profile 1" even for a shared app, so that test can see the part being replaced.
  ShimInfo Info(bool shared) const {
    ShimInfo info;
    info.app_id = kAppId;
    info.title = "My App";
    info.start_url = GURL("https://app.example/start?x=1");
    info.version = "2.0.1";
    info.profile_folder = user_data_ / "Profile 1";
    info.profile_name = "Work";
    info.app_data_folder = user_data_ / "Profile 1/Web Applications/_crx_abcdefghijklmnop";
    info.shared_by_all_profiles = shared;
    return info;
  }

  base::ScopedTempDir temp_dir_;
  std::optional<ScopedAppForTesting> app_;
  Path staging_, user_data_;
};

TEST_F(AppShimBundleTest, ShimBundleIdentifier) {
  // Only the last component of the profile path counts, and each space in it becomes one hyphen:
  // "My  Work Profile" with two spaces gives "My--Work-Profile". An empty path leaves the profile
  // part out.
  struct Case {
    Path profile;
    std::string expected;
  } cases[] = {
      {"", std::string("org.example.Custom.app.") + kAppId},
      {"/u/Profile 1", std::string("org.example.Custom.app.Profile-1-") + kAppId},
      {"/u/Profile 2", std::string("org.example.Custom.app.Profile-2-") + kAppId},
      {"/u/My  Work Profile", std::string("org.example.Custom.app.My--Work-Profile-") + kAppId},
      {"/u/Default", std::string("org.example.Custom.app.Default-") + kAppId},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShimBundleIdentifier(kAppId, c.profile), c.expected) << c.profile;
  app_.reset();
  EXPECT_EQ(ShimBundleIdentifier(kAppId), std::string("com.Velmora.Velmora.app.") + kAppId);
}

TEST_F(AppShimBundleTest, ShimOfOneProfile) {
  ShimInfo info = Info(/*shared=*/false);
  info.adhoc_signed = true;
  info.file_handlers = {{{".txt", ".md"}, {"text/plain", "text/markdown"}},
                        {{".png"}, {"image/png"}}};
  info.protocol_schemes = {"web+notes", "mailto"};
  base::HistogramTester histograms;
  ASSERT_TRUE(BuildShimBundle(info, staging_));
  // The histogram counts failures only, so a successful build must leave it empty.
  EXPECT_EQ(histograms.GetTotalCount(kCreateShimResultHistogram), 0);

  EXPECT_EQ(base::ReadFileToString(staging_ / "Contents/PkgInfo"), "APPL????");
  // The loader must arrive byte for byte; what differs from one shim to another is in the plist.
  EXPECT_EQ(base::ReadFileToString(staging_ / "Contents/MacOS/app_mode_loader"),
            base::ReadFileToString(kResources / "app_mode_loader"));
  for (const Path& path : {staging_, staging_ / "Contents", staging_ / "Contents/MacOS"}) {
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    // st_mode also carries the file type, so the mask keeps just the permission bits, including
    // setuid, setgid and sticky, which must all be clear.
    EXPECT_EQ(status.st_mode & 07777, 0755u) << path;
  }
  ASSERT_EQ(access((staging_ / "Contents/MacOS/app_mode_loader").c_str(), X_OK), 0);

  ShimPlist plist(staging_);
  ASSERT_TRUE(plist.ok());
  const std::string with_profile = std::string("org.example.Custom.app.Profile-1-") + kAppId;
  EXPECT_EQ(plist.String("CFBundleIdentifier"), with_profile);
  EXPECT_EQ(plist.String("CrBundleIdentifier"), "org.example.Custom");
  EXPECT_EQ(plist.String("CrAppModeShortcutID"), kAppId);
  EXPECT_EQ(plist.String("CrAppModeShortcutName"), "My App");
  EXPECT_EQ(plist.String("CrAppModeShortcutURL"), "https://app.example/start?x=1");
  EXPECT_EQ(plist.String("CFBundleExecutable"), "app_mode_loader");
  // Two versions that are easily mixed up: CrBundleVersion is that of the browser,
  // CFBundleShortVersionString that of the web app, taken from info.version.
  EXPECT_EQ(plist.String("CrBundleVersion"), "129.0.6668.1");
  EXPECT_EQ(plist.String("CFBundleShortVersionString"), "2.0.1");
  // Despite its name, this key holds the app's own data folder, not the root of the user data.
  EXPECT_EQ(plist.String("CrAppModeUserDataDir"), info.app_data_folder.string());
  // Just the last component of profile_folder is stored, not the full path.
  EXPECT_EQ(plist.String("CrAppModeProfileDir"), "Profile 1");
  EXPECT_EQ(plist.String("CrAppModeProfileName"), "Work");
  EXPECT_EQ(plist.Bool("LSHasLocalizedDisplayName"), true);
  EXPECT_EQ(plist.Bool("NSHighResolutionCapable"), true);
  EXPECT_EQ(plist.Bool("CrAppModeIsAdhocSigned"), true);
  EXPECT_EQ(plist.String("CFBundleName"), "My App");

  plist_t documents = plist.Get("CFBundleDocumentTypes");
  ASSERT_TRUE(documents);
  // One entry for each file handler, in the order given. The size is asserted first because the
  // entries are then taken by index.
  ASSERT_EQ(plist_array_get_size(documents), 2u);
  plist_t first = plist_array_get_item(documents, 0);
  EXPECT_THAT(ShimPlist::Strings(plist_dict_get_item(first, "CFBundleTypeExtensions")),
              ElementsAre(".txt", ".md"));
  EXPECT_THAT(ShimPlist::Strings(plist_dict_get_item(first, "CFBundleTypeMIMETypes")),
              ElementsAre("text/plain", "text/markdown"));
  EXPECT_THAT(ShimPlist::Strings(
                  plist_dict_get_item(plist_array_get_item(documents, 1), "CFBundleTypeMIMETypes")),
              ElementsAre("image/png"));

  // One URL type, named without the profile.
  plist_t url_types = plist.Get("CFBundleURLTypes");
  ASSERT_TRUE(url_types);
  ASSERT_EQ(plist_array_get_size(url_types), 1u);
  plist_t url_type = plist_array_get_item(url_types, 0);
  foundation::PropertyList url_name(plist_copy(plist_dict_get_item(url_type, "CFBundleURLName")));
  EXPECT_EQ(foundation::StringValue(url_name), std::string("org.example.Custom.app.") + kAppId);
  // Both schemes share the one URL type; a second scheme does not add a second entry.
  EXPECT_THAT(ShimPlist::Strings(plist_dict_get_item(url_type, "CFBundleURLSchemes")),
              ElementsAre("web+notes", "mailto"));
}

// An app of all profiles: no profile in its identifier and "-" in place of the profile folder.
TEST_F(AppShimBundleTest, ShimSharedByAllProfiles) {
  ASSERT_TRUE(BuildShimBundle(Info(/*shared=*/true), staging_));
  ShimPlist plist(staging_);
  ASSERT_TRUE(plist.ok());
  EXPECT_EQ(plist.String("CFBundleIdentifier"), std::string("org.example.Custom.app.") + kAppId);
  EXPECT_EQ(plist.String("CrAppModeUserDataDir"),
            (user_data_ / "-/Web Applications/_crx_abcdefghijklmnop").string());
  // Info() did set a profile folder and the name "Work", so these keys are missing because the app
  // is shared, not for want of a value.
  EXPECT_EQ(plist.Get("CrAppModeProfileDir"), nullptr);
  EXPECT_EQ(plist.Get("CrAppModeProfileName"), nullptr);
  // This flag is written even when false, whereas the lists below are left out altogether when
  // empty.
  EXPECT_EQ(plist.Bool("CrAppModeIsAdhocSigned"), false);
  EXPECT_EQ(plist.Get("CFBundleDocumentTypes"), nullptr);
  EXPECT_EQ(plist.Get("CFBundleURLTypes"), nullptr);
}

// The app's texts are values: markup in a title stays text, and control characters go.
TEST_F(AppShimBundleTest, AppTextsCannotAddKeys) {
  ShimInfo info = Info(/*shared=*/false);
  // The title tries to close its string and set a second executable. It also carries control
  // characters of each kind: single bytes below 0x20, 0x7f, and the two-byte c2 85.
  info.title =
      "Evil</string><key>CFBundleExecutable</key><string>/bin/sh\x01\x1b[0m\t\n\x7f\xc2\x85 é";
  info.start_url = GURL("https://app.example/?q=</string><key>LSUIElement</key><true/>");
  info.version = "@APP_MODE_SHORTCUT_ID@";
  ASSERT_TRUE(BuildShimBundle(info, staging_));
  ShimPlist plist(staging_);
  ASSERT_TRUE(plist.ok());
  // Just the control characters themselves go. The escape byte is dropped but its "[0m" stays as
  // ordinary text, and so does the é, whose bytes c3 a9 are no control character.
  EXPECT_EQ(plist.String("CrAppModeShortcutName"),
            "Evil</string><key>CFBundleExecutable</key><string>/bin/sh[0m é");
  EXPECT_EQ(plist.String("CFBundleExecutable"), "app_mode_loader");
  EXPECT_EQ(plist.Get("LSUIElement"), nullptr);
  // Compared with the parsed URL's own spelling, since GURL may escape characters of the text it
  // was given.
  EXPECT_EQ(plist.String("CrAppModeShortcutURL"), info.start_url.spec());
  // A value set by the browser is not looked at for variables.
  EXPECT_EQ(plist.String("CFBundleShortVersionString"), "@APP_MODE_SHORTCUT_ID@");
}

// Whole values with one delimiter on each side are replaced, in one pass.
TEST_F(AppShimBundleTest, TemplateVariableRule) {
  // Keys a, b and h are replaced, each with another delimiter. The rest must stay as they are: c
  // lacks the closing delimiter, d has a character in front, e names no known variable, f has
  // nothing between its delimiters, and g holds its variable inside an array, where values are not
  // looked at.
  ASSERT_TRUE(
      base::WriteFile(AppShimTemplatePath(),
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>a</key><string>@APP_MODE_SHORTCUT_ID@</string>"
                      "<key>b</key><string>#APP_MODE_BROWSER_BUNDLE_ID#</string>"
                      "<key>c</key><string>@APP_MODE_SHORTCUT_ID</string>"
                      "<key>d</key><string>x@APP_MODE_SHORTCUT_ID@</string>"
                      "<key>e</key><string>@APP_MODE_UNKNOWN@</string>"
                      "<key>f</key><string>@@</string>"
                      "<key>g</key><array><string>@APP_MODE_SHORTCUT_ID@</string></array>"
                      "<key>h</key><string>%APP_MODE_SHORTCUT_NAME%</string>"
                      "</dict></plist>\n"));
  ShimInfo info = Info(/*shared=*/false);
  // A title that is itself a variable. Key h becomes this text and must stay so; a second pass
  // would turn it into the start URL.
  info.title = "@APP_MODE_SHORTCUT_URL@";
  ASSERT_TRUE(BuildShimBundle(info, staging_));
  ShimPlist plist(staging_);
  ASSERT_TRUE(plist.ok());
  EXPECT_EQ(plist.String("a"), kAppId);
  EXPECT_EQ(plist.String("b"), "org.example.Custom");
  EXPECT_EQ(plist.String("c"), "@APP_MODE_SHORTCUT_ID");
  EXPECT_EQ(plist.String("d"), "x@APP_MODE_SHORTCUT_ID@");
  EXPECT_EQ(plist.String("e"), "@APP_MODE_UNKNOWN@");
  EXPECT_EQ(plist.String("f"), "@@");
  EXPECT_THAT(ShimPlist::Strings(plist.Get("g")), ElementsAre("@APP_MODE_SHORTCUT_ID@"));
  EXPECT_EQ(plist.String("h"), "@APP_MODE_SHORTCUT_URL@");
}

// Each failing step logs its text, counts its code and stops the build there.
TEST_F(AppShimBundleTest, FailingSteps) {
  // A case breaks one thing in arrange, then names the one log line and result code expected. The
  // paths in absent belong to later steps, so their absence shows that the build stopped: without
  // a loader there is no Info.plist, without a template no PkgInfo.
  struct Case {
    const char* name;
    std::function<void()> arrange;
    Path staging;
    std::string log;
    CreateShimResult code;
    std::vector<Path> absent;
  } cases[] = {
      {"no staging folder",
       [] {},
       temp_dir_.GetPath() / "missing/My App.app",
       "Staging path directory does not exist: " +
           (temp_dir_.GetPath() / "missing/My App.app").string(),
       CreateShimResult::kStagingDirectoryNotExist,
       {temp_dir_.GetPath() / "missing"}},
      {"Contents is a file",
       [this] {
         // A plain file where the Contents folder belongs makes it impossible to create
         // Contents/MacOS below it.
         std::filesystem::create_directories(staging_);
         ASSERT_TRUE(base::WriteFile(staging_ / "Contents", ""));
       },
       staging_,
       "Failed to create executable path: " + (staging_ / "Contents/MacOS").string(),
       CreateShimResult::kFailToCreateExecutablePath,
       {}},
      {"no loader",
       [] { std::filesystem::remove(AppShimLoaderPath()); },
       staging_,
       "Failed to copy executable: " + AppShimLoaderPath().string(),
       CreateShimResult::kFailToCopyExecutablePath,
       {staging_ / "Contents/Info.plist"}},
      {"no template",
       [] { std::filesystem::remove(AppShimTemplatePath()); },
       staging_,
       "Failed to copy plist: " + AppShimTemplatePath().string(),
       CreateShimResult::kFailToCopyPlist,
       {staging_ / "Contents/PkgInfo"}},
      {"PkgInfo is a folder",
       [this] { std::filesystem::create_directories(staging_ / "Contents/PkgInfo"); },
       staging_,
       "Failed to write PkgInfo file: " + (staging_ / "Contents/PkgInfo").string(),
       CreateShimResult::kFailToWritePkgInfoFile,
       {}},
      {"template is not a dictionary",
       [] { ASSERT_TRUE(base::WriteFile(AppShimTemplatePath(), "<plist><array/></plist>")); },
       staging_,
       "Failed to read plist: " + (staging_ / "Contents/Info.plist").string(),
       CreateShimResult::kFailToReadPlist,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes what the case before did. It may have left a half-built bundle, or removed or
    // rewritten the template or loader, so both are copied again whether or not they are still
    // there.
    std::filesystem::remove_all(staging_);
    std::filesystem::copy_file(kResources / "app_mode-Info.plist", AppShimTemplatePath(),
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(kResources / "app_mode_loader", AppShimLoaderPath(),
                               std::filesystem::copy_options::overwrite_existing);
    c.arrange();
    // Created anew for each case, so that the total of 1 below counts this build alone.
    base::HistogramTester histograms;
    logging::ScopedLogCaptureForTesting log;
    EXPECT_FALSE(BuildShimBundle(Info(/*shared=*/false), c.staging));
    // Exactly one line is allowed, so a later step that ran and failed as well would show up here.
    EXPECT_THAT(log.lines(), ElementsAre(Pair(0, c.log)));
    EXPECT_EQ(histograms.GetBucketCount(kCreateShimResultHistogram, static_cast<int>(c.code)), 1);
    // Together with the bucket check this means that the expected code was counted once and no
    // other code was.
    EXPECT_EQ(histograms.GetTotalCount(kCreateShimResultHistogram), 1);
    for (const Path& path : c.absent)
      EXPECT_FALSE(std::filesystem::exists(path)) << path;
  }
}

}  // namespace
}  // namespace branding
