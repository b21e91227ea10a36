/*
 * Checks the three tab choosers with tables of inputs and expected URLs, and the welcome address
 * itself piece by piece. The tests turn tab lists into strings through one helper, so a failure
 * prints readable addresses. Preferences, command lines and extensions are built in memory for
 * each test.
 */
#include "browser_additions/startup_tabs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/session_startup_pref.h"

namespace velmora {
namespace {

// Reduces tabs to their URL text, in order, for comparison with the tables. It also expects every
// tab to be of the normal type, since the strings alone would hide a pinned one.
std::vector<std::string> Urls(const StartupTabs& tabs) {
  std::vector<std::string> urls;
  for (const StartupTab& tab : tabs) {
    EXPECT_EQ(tab.type, StartupTab::Type::kNormal);
    urls.push_back(tab.url.spec());
  }
  return urls;
}

TEST(StartupTabsTest, WelcomePageUrl) {
  // 19 characters of scheme and separator, 32 of extension host, 18 of path and 9 of fragment with
  // its "#" make 78.
  EXPECT_EQ(std::string(kWelcomePageUrl).size(), 78u);
  const GURL url(kWelcomePageUrl);
  ASSERT_TRUE(url.is_valid());
  EXPECT_EQ(url.spec(), kWelcomePageUrl);
  EXPECT_EQ(url.host(), "kdhbopamfigenclphjaoeomlbcnkfhdi");
  EXPECT_EQ(url.path(), "/tavron/index.html");
  EXPECT_EQ(url.ref(), "/welcome");
}

TEST(StartupTabsTest, FirstRunTabs) {
  struct Case {
    bool first_run;
    std::vector<std::string> initial;
    std::vector<std::string> expected;
  } cases[] = {
      {true,
       {"http://new_tab_page", "https://example.com/start"},
       {kWelcomePageUrl, "https://example.com/start"}},
      {true,
       {"https://example.com/", "chrome://new_tab_page/"},
       {"https://example.com/", kWelcomePageUrl}},
      {true,
       {"http://new_tab/", "http://new_tab_page2/"},
       {"http://new_tab/", "http://new_tab_page2/"}},
      {true, {"http://www.new_tab_page/"}, {"http://www.new_tab_page/"}},
      {true, {}, {}},
      {false, {"http://new_tab_page", "https://example.com/"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<GURL> urls;
    // The URLs are parsed here rather than in the table, so the table can state both input and
    // output as plain text.
    for (const std::string& text : c.initial)
      urls.emplace_back(text);
    EXPECT_EQ(Urls(FirstRunStartupTabs(c.first_run, urls)), c.expected)
        << testing::PrintToString(c.initial) << " first_run=" << c.first_run;
  }
}

// Each row sets the stored start-up preference, the extra switches and the restart flag. With the
// stored value 5 the welcome page opens, yet either "--restore-last-session" or the restart flag
// alone is enough to suppress it. The stored values 1 and 6 suppress it without any help.
TEST(StartupTabsTest, StartPageTabs) {
  struct Case {
    int restore_on_startup;
    std::vector<std::string> switches;
    bool was_restarted;
    bool welcome;
  } cases[] = {
      {5, {}, false, true},
      {1, {}, false, false},
      {6, {}, false, false},
      {4, {}, false, true},
      {2, {}, false, true},
      {3, {}, false, true},
      {5, {"--restore-last-session"}, false, false},
      {5, {}, true, false},
  };
  for (const Case& c : cases) {
    // Fresh preference stores for each row keep one row's values from leaking into the next.
    PrefService profile;
    SessionStartupPref::RegisterProfilePrefs(&profile);
    profile.SetInteger(prefs::kRestoreOnStartup, c.restore_on_startup);
    PrefService local_state;
    local_state.SetBoolean(prefs::kWasRestarted, c.was_restarted);
    // The first element stands for the program name, so the switches have to follow it.
    std::vector<std::string> argv = {"Velmora"};
    argv.insert(argv.end(), c.switches.begin(), c.switches.end());
    const std::vector<std::string> expected =
        c.welcome ? std::vector<std::string>{kWelcomePageUrl} : std::vector<std::string>{};
    EXPECT_EQ(Urls(StartPageTabs(base::CommandLine(argv), profile, &local_state)), expected)
        << c.restore_on_startup << " " << c.switches.size() << " " << c.was_restarted;
  }
  // Nothing stored: the registered default opens the welcome page.
  PrefService profile;
  SessionStartupPref::RegisterProfilePrefs(&profile);
  // The null pointer also exercises a call without local state.
  EXPECT_EQ(
      Urls(StartPageTabs(base::CommandLine(std::vector<std::string>{"Velmora"}), profile, nullptr)),
      std::vector<std::string>{kWelcomePageUrl});
}

// The rows vary three things: whether an extension overrides the New Tab page, which URL serves
// that page, and which tabs are already due to open. An empty expectation means that one of those
// tabs can host the prompt.
TEST(StartupTabsTest, PrivacyPromptTabs) {
  std::string error;
  scoped_refptr<extensions::Extension> overrider = extensions::Extension::Create(
      "/ext", extensions::mojom::ManifestLocation::kInternal,
      nlohmann::json::parse(R"({"name": "NTP", "version": "1", "manifest_version": 3,
                                "chrome_url_overrides": {"newtab": "ntp.html"}})"),
      "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", &error);
  ASSERT_TRUE(overrider) << error;
  scoped_refptr<extensions::Extension> plain = extensions::Extension::Create(
      "/ext2", extensions::mojom::ManifestLocation::kInternal,
      nlohmann::json::parse(R"({"name": "Plain", "version": "1", "manifest_version": 3})"),
      "bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", &error);
  ASSERT_TRUE(plain) << error;
  // This list still holds an extension, so the rows using it show that only an override matters,
  // not the mere presence of an extension.
  const extensions::ExtensionList no_override = {plain};
  const extensions::ExtensionList with_override = {plain, overrider};
  const GURL own_ntp("chrome://new-tab-page/");
  const GURL third_party_ntp("chrome://new-tab-page-third-party/");
  // A New Tab page on the web is not one of the browser's own, so even without an override the
  // fallback is about:blank.
  const GURL search_ntp("https://search.example/newtab");

  struct Case {
    const char* name;
    const extensions::ExtensionList* extensions;
    GURL ntp;
    std::vector<std::string> tabs;
    std::vector<std::string> expected;
  } cases[] = {
      {"no tabs", &no_override, own_ntp, {}, {kWelcomePageUrl}},
      {"no tabs, overridden", &with_override, own_ntp, {}, {"about:blank"}},
      {"no tabs, third-party NTP", &no_override, third_party_ntp, {}, {kWelcomePageUrl}},
      {"no tabs, other NTP", &no_override, search_ntp, {}, {"about:blank"}},
      {"new tab hosts it", &no_override, own_ntp, {"chrome://newtab/"}, {}},
      {"overridden new tab", &with_override, own_ntp, {"chrome://newtab/"}, {"about:blank"}},
      {"settings", &with_override, own_ntp, {"chrome://settings/"}, {}},
      {"history", &no_override, search_ntp, {"chrome://history/"}, {}},
      {"blank", &no_override, own_ntp, {"about:blank"}, {}},
      {"web page", &no_override, own_ntp, {"https://example.com/"}, {kWelcomePageUrl}},
      {"web page then settings",
       &no_override,
       own_ntp,
       {"https://example.com/", "chrome://settings/"},
       {}},
  };
  // In the last row the first tab is unsuitable and the second suitable, so the search must go
  // past the first tab before it returns an empty list.
  for (const Case& c : cases) {
    StartupTabs tabs;
    for (const std::string& url : c.tabs)
      tabs.push_back(StartupTab{GURL(url)});
    EXPECT_EQ(Urls(PrivacyPromptTabs(*c.extensions, c.ntp, tabs)), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace velmora
