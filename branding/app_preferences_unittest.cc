/*
 * Runs the preference and policy functions against property-list files in a temporary home and
 * root, so the machine's own preferences play no part. Each test first plants files or sets a
 * login name, then calls the function and checks the path, the written file or the providers it
 * made. The fixture clears process-wide state, namely pending preferences and the login name, so
 * that one test cannot affect the next.
 */
#include "branding/app_preferences.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "branding/derived_names.h"
#include "branding/scoped_app_for_testing.h"
#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/bundle/info_plist_writer.h"
#include "platform/mac/foundation/preferences.h"
#include "platform/mac/foundation/search_paths.h"

namespace branding {
namespace {

class AppPreferencesTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    home_ = temp_dir_.GetPath() / "home";
    root_ = temp_dir_.GetPath() / "root";
    // From here the preference files resolve below home_ and root_, so this has to precede any
    // preference call of a test.
    folders_.emplace(home_, root_);
    foundation::ResetPendingPreferencesForTesting();
  }
  // Pending values are dropped while the folder override still stands, so nothing set by a test is
  // left waiting for the exit of the test process.
  void TearDown() override {
    foundation::ResetPendingPreferencesForTesting();
    SetLoginNameForTesting(std::nullopt);
    folders_.reset();
  }

  // The forced values of `domain` for the session's user, as device management leaves them.
  void WriteForced(const std::string& domain, const mac::InfoPlistValues& values) {
    ASSERT_TRUE(mac::WriteInfoPlist(*foundation::ForcedPreferencesFilePath(domain), values,
                                    mac::PlistFormat::kXml));
  }
  void WriteUserValue(const std::string& domain, const mac::InfoPlistValues& values) {
    ASSERT_TRUE(mac::WriteInfoPlist(home_ / "Library/Preferences" / (domain + ".plist"), values,
                                    mac::PlistFormat::kBinary));
  }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path home_, root_;
  std::optional<foundation::ScopedSearchPathOverrideForTesting> folders_;
};

// Each case starts from the path a switch would have given and checks whether the forced value
// replaces it. The user's value is planted beside it to show that it neither wins over a forced
// string nor steps in for a forced value of the wrong type.
TEST_F(AppPreferencesTest, ForcedUserDataDirTakesOnlyAForcedString) {
  const std::string login = foundation::CurrentLoginName();
  // The first case expects this name in place of ${user_name}; with an empty name it would not
  // show that the variable was expanded.
  ASSERT_FALSE(login.empty());
  struct Case {
    const char* name;
    // No value here means that no file of that kind is written for the case, which differs from a
    // file holding a wrong type.
    std::optional<mac::InfoPlistValue> forced;
    std::optional<mac::InfoPlistValue> user_value;
    std::filesystem::path expected;
  } cases[] = {
      {"forced string", std::string("/Volumes/Data/${user_name}/Velmora"), std::nullopt,
       "/Volumes/Data/" + login + "/Velmora"},
      {"forced beats the user's", std::string("/Volumes/Data"), std::string("/elsewhere"),
       "/Volumes/Data"},
      {"not forced", std::nullopt, std::string("/Users/a/Other"), "/from/the/switch"},
      {"forced, not a string", true, std::string("/Users/a/Other"), "/from/the/switch"},
      {"forced number", 7ull, std::nullopt, "/from/the/switch"},
      {"nothing", std::nullopt, std::nullopt, "/from/the/switch"},
  };
  // The first domain is the one in force without an app override; the second needs a
  // ScopedAppForTesting that gives the app another identifier. Running both shows that the domain
  // is not fixed in the code.
  for (const char* domain : {"com.Velmora.Velmora", "org.example.Custom"}) {
    std::optional<ScopedAppForTesting> app;
    if (std::string(domain) != "com.Velmora.Velmora")
      app.emplace(temp_dir_.GetPath(), std::string(domain));
    for (const Case& c : cases) {
      // Files of the previous case must go, or its forced string would still apply in a case such
      // as "not forced". Removing a file that does not exist is no error.
      std::filesystem::remove(*foundation::ForcedPreferencesFilePath(domain));
      std::filesystem::remove(home_ / "Library/Preferences" / (std::string(domain) + ".plist"));
      if (c.forced)
        WriteForced(domain, {{"UserDataDir", *c.forced}});
      if (c.user_value)
        WriteUserValue(domain, {{"UserDataDir", *c.user_value}});
      std::filesystem::path user_data_dir = "/from/the/switch";
      ForcedUserDataDir(&user_data_dir);
      EXPECT_EQ(user_data_dir, c.expected) << domain << ": " << c.name;
    }
  }
}

// The value is set without a synchronise call and still reaches the file when the process exits.
TEST_F(AppPreferencesTest, LastRunAppBundlePathIsWrittenAtExit) {
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  ASSERT_TRUE(app.ok());
  const std::filesystem::path file = home_ / "Library/Preferences/org.example.Custom.plist";
  // The write happens at process exit, so a child does the recording and exits while the parent
  // stays alive to read the file.
  const pid_t child = fork();
  if (child == 0) {
    RecordLastRunAppBundlePath();
    // Tests both halves before exit: the file must not exist yet, and the value must already be
    // readable within the process.
    const bool pending = !std::filesystem::exists(file) &&
                         foundation::StringValue(foundation::CFPreferencesCopyAppValue(
                             "LastRunAppBundlePath", "org.example.Custom")) == app.app().string();
    // std::exit runs the exit handlers, which _exit would skip along with the write under test.
    // Status 3 tells the parent that the value was not pending as expected.
    std::exit(pending ? 0 : 3);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A child killed by a signal has no exit status, so this comes before WEXITSTATUS is read.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::optional<std::string> written = base::ReadFileToString(file);
  ASSERT_TRUE(written);
  EXPECT_NE(written->find("<key>LastRunAppBundlePath</key>"), std::string::npos) << *written;
  EXPECT_NE(written->find("<string>" + app.app().string() + "</string>"), std::string::npos)
      << *written;
}

// The login name is fixed to "alice" because it is part of the managed file's path. The file is
// written before the providers are made, and LoadPolicies must return its one entry.
TEST_F(AppPreferencesTest, PolicyProvidersReadTheManagedPolicyFile) {
  SetLoginNameForTesting("alice");
  const std::filesystem::path managed =
      root_ / "Library/Managed Preferences/alice/com.Velmora.Velmora.plist";
  ASSERT_TRUE(mac::WriteInfoPlist(managed, {{"HomepageLocation", std::string("https://a.test/")}},
                                  mac::PlistFormat::kXml));
  for (bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "browser");
    policy::PolicyConnector connector;
    if (headless)
      CreateHeadlessManagedPreferencesProvider(&connector);
    else
      CreateManagedPreferencesProvider(&connector);
    // A headless browser gets the managed provider alone; the normal one also gets the
    // command-line provider, which must come second.
    ASSERT_EQ(connector.providers().size(), headless ? 1u : 2u);
    auto* first = dynamic_cast<policy::AsyncPolicyProvider*>(connector.providers()[0].get());
    ASSERT_TRUE(first);
    auto* loader = dynamic_cast<policy::PolicyLoaderMac*>(first->loader());
    ASSERT_TRUE(loader);
    EXPECT_EQ(loader->application_id(), "com.Velmora.Velmora");
    EXPECT_EQ(loader->managed_policy_file(), managed);
    EXPECT_EQ(first->LoadPolicies(), nlohmann::json({{"HomepageLocation", "https://a.test/"}}));
    if (!headless) {
      EXPECT_TRUE(dynamic_cast<policy::CommandLinePolicyProvider*>(connector.providers()[1].get()));
    }
  }
}

// Without a login name the file path is empty, yet the provider is made for the domain.
TEST_F(AppPreferencesTest, PolicyProviderWithoutLoginName) {
  SetLoginNameForTesting("");
  ScopedAppForTesting app(temp_dir_.GetPath(), std::string("org.example.Custom"));
  policy::PolicyConnector connector;
  CreateManagedPreferencesProvider(&connector);
  // Only the first provider matters here, so the total is left open.
  ASSERT_FALSE(connector.providers().empty());
  auto* provider = dynamic_cast<policy::AsyncPolicyProvider*>(connector.providers()[0].get());
  ASSERT_TRUE(provider);
  auto* loader = dynamic_cast<policy::PolicyLoaderMac*>(provider->loader());
  ASSERT_TRUE(loader);
  EXPECT_EQ(loader->application_id(), "org.example.Custom");
  EXPECT_EQ(loader->managed_policy_file(), std::filesystem::path());
  // An empty file path must give an empty policy object rather than a failure.
  EXPECT_EQ(provider->LoadPolicies(), nlohmann::json::object());
}

}  // namespace
}  // namespace branding
