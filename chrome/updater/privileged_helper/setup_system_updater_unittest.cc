// The set-up request on a browser app laid out in a temporary folder, with scripts standing in for
// the updater and ksadmin that record their arguments. The caller's own account stands for root.
#include "chrome/updater/privileged_helper/setup_system_updater.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "gtest/gtest.h"
#include "platform/base/scoped_log_capture_for_testing.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/base/test/test_files.h"
#include "platform/mac/darwin/dirhelper.h"
#include "platform/mac/darwin/user_temp_dir.h"
#include "platform/mac/security/trust_anchors.h"
#include "tests/tools/codesign/code_signer.h"
#include "tests/tools/codesign/test_pki.h"
#include "velmora/product_settings.h"

namespace updater::privileged_helper {
namespace {

namespace fs = std::filesystem;
using base::WriteFileForTesting;
constexpr auto Lines = base::ReadLinesForTesting;

// Inserts `entries` as they are, without escaping; an empty string gives a valid plist with an
// empty dictionary, which the updater copy uses.
std::string InfoPlist(const std::string& entries) {
  return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// Passes the product check of the set-up. A case that wants other values replaces the whole
// string, so leaving out one key makes that key missing.
constexpr char kGoodEntries[] =
    "<key>KSProductID</key><string>com.Velmora.Velmora</string>"
    "<key>KSVersion</key><string>129.0.6668.1</string>";

// What a case changes before the updater copy is signed, and how it is signed.
struct Layout {
  std::string info_plist_entries = kGoodEntries;
  int install_exit = 0;
  int ksadmin_exit = 0;
  // A mode of 0644 takes away the execute bit, so the script is present and signed but cannot be
  // started.
  mode_t install_mode = 0755;
  mode_t ksadmin_mode = 0755;
  // Signs correctly but with another team's identity, so only the team part of the requirement
  // fails.
  bool other_team = false;
  bool escaping_link = false;
};

// Gives each test its own root folder holding the app, the trust anchor, the per-user folders and
// the argument files that the scripts write.
class SetupSystemUpdaterTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_.CreateUniqueTempDir());
    // Resolves links in the temporary path, so a browser path built from it has no link except
    // those a test adds on purpose.
    root_ = fs::canonical(temp_.GetPath());
    fs::create_directories(root_ / "folders");
    // Redirects the per-user temporary folder below the test's root until `folders_` is reset.
    folders_.emplace(root_ / "folders");
    WriteFileForTesting(root_ / "anchors.pem",
                        codesign_testing::CertificatePem(pki_.root.certificate.get()));
    security::SetTrustedAnchorsPathForTesting((root_ / "anchors.pem").string());
    app_ = root_ / "Velmora.app";
  }
  // Both overrides reach beyond this object, so they are undone here, before the members are
  // destroyed and the files they point to are deleted.
  void TearDown() override {
    security::SetTrustedAnchorsPathForTesting(std::nullopt);
    folders_.reset();
  }

  // Spells out where the redirected per-user folder lies; for user id 501 it is
  // folders/user-501/T.
  fs::path TemporaryBase() const {
    return root_ / "folders" / ("user-" + std::to_string(geteuid())) / "T";
  }

  // Writes every file before signing, since a later change would break the seal. Throws if the
  // framework link already exists, so loops delete the app before laying it out again.
  void LayOut(const Layout& layout) {
    WriteFileForTesting(app_ / "Contents/Info.plist", InfoPlist(layout.info_plist_entries));
    const fs::path framework = app_ / "Contents/Frameworks/Velmora Framework.framework";
    const fs::path updater = framework / "Versions/129.0.6668.1/Helpers/VelmoraUpdater.app";
    fs::create_directories(framework / "Versions/129.0.6668.1/Helpers");
    fs::create_symlink("Versions/129.0.6668.1/Helpers", framework / "Helpers");
    WriteFileForTesting(updater / "Contents/Info.plist", InfoPlist(""));
    // The script records its arguments one per line, because printf repeats its format for each,
    // then writes to both stdout and stderr so that a test can see both captured. It records
    // before it exits, so the file exists even when the run fails.
    WriteFileForTesting(updater / "Contents/MacOS/VelmoraUpdater",
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (root_ / "install.args").string() +
                            "'\necho installing; echo trouble >&2\nexit " +
                            std::to_string(layout.install_exit) + "\n",
                        layout.install_mode);
    const fs::path shim = updater / "Contents/Helpers/VelmoraSoftwareUpdate.bundle";
    WriteFileForTesting(shim / "Contents/Helpers/ksadmin",
                        "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + (root_ / "ksadmin.args").string() +
                            "'\necho registering\nexit " + std::to_string(layout.ksadmin_exit) +
                            "\n",
                        layout.ksadmin_mode);
    // The target counts from the updater's Contents folder: up to the updater, to Helpers, then to
    // the version folder, which lies outside the tree being copied.
    if (layout.escaping_link)
      fs::create_symlink("../../..", updater / "Contents/Resources");
    const codesign_testing::SigningIdentity& identity =
        layout.other_team ? pki_.other_team : pki_.team;
    std::string error;
    // The nested bundle is signed first, because the updater's own signature seals the nested one.
    ASSERT_TRUE(
        codesign_testing::SignCode(shim.string(), "org.chromium.KeystoneShim", identity, &error))
        << error;
    ASSERT_TRUE(codesign_testing::SignCode(updater.string(), "com.Velmora.VelmoraUpdater", identity,
                                           &error))
        << error;
  }

  // Handing the browser to the account that already owns it needs no root rights. The override
  // lasts for this one call.
  int Run(const fs::path& browser) {
    ScopedOwnerAccountForTesting owner(getpwuid(geteuid())->pw_name);
    return SetupSystemUpdater(browser);
  }

  // The test authority is created with the product's team id, so code signed by `team` meets the
  // real requirement string.
  const codesign_testing::TestPki& pki_ =
      codesign_testing::SharedTestPki(velmora::settings::kCodeSigningTeamId);
  base::ScopedTempDir temp_;
  fs::path root_;
  fs::path app_;
  std::optional<darwin::ScopedPerUserFoldersRootForTesting> folders_;
};

TEST_F(SetupSystemUpdaterTest, InstallsRegistersAndHandsTheBrowserOver) {
  LayOut({});
  // Starts from a mode other than 0775, so the check at the end proves that the set-up changed it.
  ASSERT_EQ(chmod(app_.c_str(), 0700), 0);
  EXPECT_EQ(Run(app_), kSetupSuccess);
  EXPECT_EQ(
      Lines(root_ / "install.args"),
      (std::vector<std::string>{"--install", "--system",
                                "--vmodule=*/components/update_client/*=2,*/chrome/updater/*=2"}));
  const std::string info_plist = (app_ / "Contents/Info.plist").string();
  EXPECT_EQ(Lines(root_ / "ksadmin.args"),
            (std::vector<std::string>{
                "--register",    "--productid",   "com.Velmora.Velmora",
                "--tag-key",     "KSChannelID",   "--tag-path",
                info_plist,      "--version",     "129.0.6668.1",
                "--version-key", "KSVersion",     "--version-path",
                info_plist,      "--brand-path",  "/Library/Velmora/Velmora Brand.plist",
                "--brand-key",   "KSBrandID",     "--xcpath",
                app_.string(),   "--system-store"}));
  struct stat info;
  ASSERT_EQ(stat(app_.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission, set-id and sticky bits, so an unwanted
  // extra bit would fail the comparison too.
  EXPECT_EQ(info.st_mode & 07777, 0775u);
  EXPECT_TRUE(fs::is_empty(TemporaryBase())) << "the temporary copy was not removed";
}

TEST_F(SetupSystemUpdaterTest, EachFailureHasItsResultAndRunsNothingAfterIt) {
  struct Case {
    const char* name;
    Layout layout;
    int result;
    // These two say whether the script's argument file should exist afterwards, which shows
    // whether it ran at all, whatever its exit code.
    bool installs;
    bool registers;
  };
  const Case kCases[] = {
      {"no version",
       {.info_plist_entries = "<key>KSProductID</key><string>com.Velmora.Velmora"
                              "</string>"},
       kSetupProductInfoMissing,
       false,
       false},
      {"version not a string",
       {.info_plist_entries = "<key>KSProductID</key><string>com.Velmora.Velmora</string>"
                              "<key>KSVersion</key><integer>129</integer>"},
       kSetupProductInfoMissing,
       false,
       false},
      {"foreign product",
       {.info_plist_entries = "<key>KSProductID</key><string>com.example.App"
                              "</string><key>KSVersion</key><string>1</string>"},
       kSetupProductInfoMissing,
       false,
       false},
      {"other team", {.other_team = true}, kSetupSignatureInvalid, false, false},
      {"link out of the copy", {.escaping_link = true}, kSetupCopyFailed, false, false},
      {"install fails", {.install_exit = 3}, 3, true, false},
      {"install cannot start", {.install_mode = 0644}, kSetupInstallNotStarted, false, false},
      {"ksadmin fails", {.ksadmin_exit = 5}, 5, true, true},
      {"ksadmin cannot start", {.ksadmin_mode = 0644}, kSetupKsadminNotStarted, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(app_);
    // Clears the records of the case before, which would otherwise look like runs of this one;
    // removing an absent file is no error.
    fs::remove(root_ / "install.args");
    fs::remove(root_ / "ksadmin.args");
    LayOut(c.layout);
    EXPECT_EQ(Run(app_), c.result);
    EXPECT_EQ(fs::exists(root_ / "install.args"), c.installs);
    EXPECT_EQ(fs::exists(root_ / "ksadmin.args"), c.registers);
    struct stat info;
    ASSERT_EQ(stat(app_.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & 07777, 0775u) << "the browser is changed only after success";
    // Cases that end at the product check never ask for the temporary folder, so it may not exist
    // yet.
    if (fs::exists(TemporaryBase())) {
      EXPECT_TRUE(fs::is_empty(TemporaryBase())) << "the temporary copy was not removed";
    }
  }
}

// A failing run's output and exit code are logged; a passing run's are not.
TEST_F(SetupSystemUpdaterTest, FailingRunsLogTheirOutputAndExitCode) {
  using Lines = std::vector<std::pair<int, std::string>>;
  // The expected lines carry severity 0, for INFO. The output follows the heading with no
  // separator, and stderr's "trouble" is captured along with stdout. The last case expects no
  // lines.
  const struct {
    Layout layout;
    Lines logged;
  } kCases[] = {
      {{.install_exit = 3},
       {{0, "Output from attempting to install system-level updater: installing\ntrouble\n"},
        {0, "Exit code: 3"}}},
      {{.ksadmin_exit = 5},
       {{0, "Output from attempting to register the browser: registering\n"}, {0, "Exit code: 5"}}},
      {{}, {}},
  };
  for (const auto& c : kCases) {
    fs::remove_all(app_);
    LayOut(c.layout);
    // Opened after the layout, so that it captures only what the request logs; the result itself
    // is checked by the test above.
    logging::ScopedLogCaptureForTesting log;
    Run(app_);
    EXPECT_EQ(log.lines(), c.logged);
  }
}

TEST_F(SetupSystemUpdaterTest, RefusesUnsafeBrowserPathsAndTemporaryFolders) {
  LayOut({});
  fs::create_symlink(app_, root_ / "Link.app");
  // The link leads to a complete, correctly signed app, so only the form of the path can explain
  // the refusal; the same holds for the ".." path below.
  EXPECT_EQ(Run(root_ / "Link.app"), kSetupProductInfoMissing);
  EXPECT_EQ(Run(root_ / "Velmora.app/Contents/.."), kSetupProductInfoMissing);
  EXPECT_FALSE(fs::exists(root_ / "install.args"));

  // A temporary folder others may write could let them swap the copy before it runs.
  char buffer[1024];
  // Neither run above got as far as the temporary folder, so it is requested here to exist before
  // the chmod; the buffer's text is not used.
  ASSERT_GT(darwin::confstr(darwin::_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof(buffer)), 0u);
  ASSERT_EQ(chmod(TemporaryBase().c_str(), 0777), 0);
  EXPECT_EQ(Run(app_), kSetupNoTemporaryFolder);
  EXPECT_FALSE(fs::exists(root_ / "install.args"));
}

}  // namespace
}  // namespace updater::privileged_helper
