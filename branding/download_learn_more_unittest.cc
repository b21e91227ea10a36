/*
 * Checks which help address the download "learn more" commands open, and how, with a recorder
 * noting the navigations. Run() clears the recorder, executes a command and checks the window,
 * disposition and transition before it returns the URL. The fixture's locale "nb" appears as
 * "hl=no" in the expected addresses, and "ctx" holds the interrupt reason or the danger type. Open
 * browsers and the protection-service flag outlive a fixture, so TearDown() resets both.
 */
#include "branding/download_learn_more.h"

#include <gtest/gtest.h>

#include <string>

#include "branding/product_identity.h"
#include "platform/browser/browser.h"
#include "platform/browser/profile.h"
#include "platform/browser/safe_browsing_service.h"
#include "platform/content/navigation_recorder.h"
#include "platform/l10n/l10n_util.h"

namespace branding {
namespace {

const std::string kHelp = std::string(kHelpCenterUrl) + "/";

class DownloadLearnMoreTest : public testing::Test {
 protected:
  void TearDown() override {
    chrome::CloseAllBrowsers();
    // One test switches the service off; without this, scanning tests that run after it would open
    // nothing.
    safe_browsing::SetHasDownloadProtectionServiceForTesting(true);
  }

  // Runs the command and answers the one page it opened, or the empty URL.
  GURL Run(int command,
           const download::DownloadItem& download,
           const base::CommandLine& command_line) {
    recorder_.Clear();
    EXPECT_TRUE(ExecuteDownloadLearnMoreCommand(command, download, command_line));
    // A command can be handled and still open nothing, so this is a result for the caller to
    // check, not a failure.
    if (recorder_.navigations().empty())
      return GURL();
    EXPECT_EQ(recorder_.navigations().size(), 1u);
    const content::RecordedNavigation& request = recorder_.navigations()[0];
    Browser* tabbed = chrome::FindTabbedBrowser(&profile_);
    EXPECT_TRUE(tabbed && tabbed->is_shown());
    // EXPECT checks do not stop the function, so a missing window must not be dereferenced here.
    EXPECT_EQ(request.window_id, tabbed ? tabbed->id() : -1);
    EXPECT_EQ(request.disposition, WindowOpenDisposition::NEW_FOREGROUND_TAB);
    EXPECT_EQ(request.transition, ui::PAGE_TRANSITION_LINK);
    return request.url;
  }

  l10n_util::ScopedApplicationLocaleForTesting locale_{"nb"};
  Profile profile_{"/profile"};
  base::CommandLine no_switches_{std::vector<std::string>{"Velmora"}};
  content::ScopedNavigationRecorderForTesting recorder_;
};

TEST_F(DownloadLearnMoreTest, InterruptedInsecureAndBlockedDownloads) {
  // Only the interrupted command passes the reason on, even when it is 0 or negative; the insecure
  // one adds no query, not even the language.
  const struct {
    int command;
    int last_reason;
    std::string url;
  } kCases[] = {
      {kLearnMoreInterruptedCommand, 20, kHelp + "?hl=no&ctx=20"},
      {kLearnMoreInterruptedCommand, 0, kHelp + "?hl=no&ctx=0"},
      {kLearnMoreInterruptedCommand, -3, kHelp + "?hl=no&ctx=-3"},
      {kLearnMoreInsecureCommand, 20, kHelp},
      {kLearnMoreBlockedCommand, 20, kHelp + "?hl=no"},
  };
  for (const auto& c : kCases) {
    download::DownloadItem download{&profile_, c.last_reason};
    EXPECT_EQ(Run(c.command, download, no_switches_).spec(), c.url) << c.command;
  }
}

TEST_F(DownloadLearnMoreTest, ScanningDetailsDropTheContextUnderAdvancedProtection) {
  base::CommandLine treat_as_protected{
      std::vector<std::string>{"Velmora", "--safe-browsing-treat-user-as-advanced-protection"}};
  // The context is dropped only when the danger type is 5, the preference allows it and the
  // account or the switch says protected. The last row has both signs of protection but not the
  // preference, so it keeps "ctx=5".
  const struct {
    const char* name;
    int danger_type;
    bool account_protected;
    bool allowed;
    const base::CommandLine* command_line;
    std::string url;
  } kCases[] = {
      {"protected account", 5, true, true, &no_switches_, kHelp + "?hl=no"},
      {"switch", 5, false, true, &treat_as_protected, kHelp + "?hl=no"},
      {"other danger type", 3, true, true, &treat_as_protected, kHelp + "?hl=no&ctx=3"},
      {"not protected", 5, false, true, &no_switches_, kHelp + "?hl=no&ctx=5"},
      {"not allowed", 5, true, false, &treat_as_protected, kHelp + "?hl=no&ctx=5"},
  };
  for (const auto& c : kCases) {
    // The rows share one profile, so both settings are written each time rather than carried over
    // from the row before.
    profile_.SetUnderAdvancedProtectionForTesting(c.account_protected);
    profile_.GetPrefs()->SetBoolean(prefs::kSafeBrowsingAdvancedProtectionAllowed, c.allowed);
    download::DownloadItem download{&profile_, 0, c.danger_type};
    EXPECT_EQ(Run(kLearnMoreScanningCommand, download, *c.command_line).spec(), c.url) << c.name;
  }
}

TEST_F(DownloadLearnMoreTest, ScanningDetailsNeedTheProtectionServiceAndAProfile) {
  download::DownloadItem without_profile{nullptr, 0, 5};
  // The address can be built without a profile; opening the page is what needs one.
  EXPECT_EQ(ScanningDetailsAddress(without_profile, no_switches_, "nb").spec(),
            kHelp + "?hl=no&ctx=5");
  EXPECT_TRUE(Run(kLearnMoreScanningCommand, without_profile, no_switches_).is_empty());

  safe_browsing::SetHasDownloadProtectionServiceForTesting(false);
  download::DownloadItem download{&profile_, 0, 5};
  EXPECT_TRUE(Run(kLearnMoreScanningCommand, download, no_switches_).is_empty());
  EXPECT_TRUE(chrome::GetAllBrowsers().empty());
}

TEST_F(DownloadLearnMoreTest, OtherCommandsStayThePlatforms) {
  download::DownloadItem download{&profile_, 20, 5};
  for (int command : {0, 8, 13}) {
    EXPECT_FALSE(ExecuteDownloadLearnMoreCommand(command, download, no_switches_)) << command;
  }
  EXPECT_TRUE(recorder_.navigations().empty());
}

}  // namespace
}  // namespace branding
