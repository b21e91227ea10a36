/*
 * Drives Navigate with real windows and checks where the page lands, which window and tab end up
 * shown or active, and what the recorder captured. The fixture supplies one profile and a
 * recorder; tests that need a second profile make their own. The last test covers
 * ScopedTabbedBrowserDisplayer, which relies on the same search for a tabbed window.
 */
#include "platform/browser/browser_navigator.h"

#include <gtest/gtest.h>

#include "platform/browser/browser.h"
#include "platform/content/navigation_recorder.h"

namespace chrome {
namespace {

class BrowserNavigatorTest : public testing::Test {
 protected:
  // The window list is process-wide, so windows left open would upset the counts of the next test.
  // This also runs while profile_, which the windows point to, still exists.
  void TearDown() override { CloseAllBrowsers(); }

  content::BrowserContext profile_{"/profile", false};
  content::ScopedNavigationRecorderForTesting recorder_;
};

TEST_F(BrowserNavigatorTest, SingletonTabSelectsTheTabShowingTheAddress) {
  Browser* window = Browser::Create(&profile_);
  window->AddTab(GURL("https://help.example/"), true, nullptr);
  // Opened in the foreground, so tab 1 is active and the switch to tab 0 below can be seen.
  window->AddTab(GURL("https://other.example/"), true, nullptr);

  NavigateParams params(window, GURL("https://help.example/"), ui::PAGE_TRANSITION_AUTO_BOOKMARK);
  params.disposition = WindowOpenDisposition::SINGLETON_TAB;
  params.window_action = NavigateParams::SHOW_WINDOW;
  Navigate(&params);
  EXPECT_EQ(window->tab_count(), 2);
  EXPECT_EQ(window->active_index(), 0);
  EXPECT_EQ(params.navigated_or_inserted_contents, window->GetWebContentsAt(0));
  EXPECT_TRUE(window->is_shown());

  // No tab shows this address, so the singleton request falls back to a new tab at index 2.
  NavigateParams other(window, GURL("https://new.example/"), ui::PAGE_TRANSITION_AUTO_BOOKMARK);
  other.disposition = WindowOpenDisposition::SINGLETON_TAB;
  other.inherit_opener = true;
  Navigate(&other);
  ASSERT_EQ(window->tab_count(), 3);
  EXPECT_EQ(window->active_index(), 2);
  // The opener is tab 0 because the first navigation made it active.
  EXPECT_EQ(window->GetWebContentsAt(2)->GetOpener(), window->GetWebContentsAt(0));

  ASSERT_EQ(recorder_.navigations().size(), 2u);
  EXPECT_EQ(recorder_.navigations()[0].window_id, window->id());
  EXPECT_TRUE(recorder_.navigations()[0].show_window);
  EXPECT_TRUE(recorder_.navigations()[1].inherit_opener);
}

TEST_F(BrowserNavigatorTest, DispositionsPlaceThePage) {
  const struct {
    WindowOpenDisposition disposition;
    // Both this and active_index describe the window the request names: NEW_BACKGROUND_TAB gives 2
    // tabs with index 0 still active, while NEW_WINDOW leaves it at 1 tab and raises windows to 2.
    int tabs_in_first_window;
    int active_index;
    size_t windows;
  } kCases[] = {
      {WindowOpenDisposition::CURRENT_TAB, 1, 0, 1},
      {WindowOpenDisposition::NEW_FOREGROUND_TAB, 2, 1, 1},
      {WindowOpenDisposition::NEW_BACKGROUND_TAB, 2, 0, 1},
      {WindowOpenDisposition::NEW_WINDOW, 1, 0, 2},
      {WindowOpenDisposition::SAVE_TO_DISK, 1, 0, 1},
  };
  for (const auto& c : kCases) {
    Browser* window = Browser::Create(&profile_);
    window->AddTab(GURL("https://first.example/"), true, nullptr);
    NavigateParams params(window, GURL("https://page.example/"), ui::PAGE_TRANSITION_LINK);
    params.disposition = c.disposition;
    Navigate(&params);
    EXPECT_EQ(window->tab_count(), c.tabs_in_first_window) << static_cast<int>(c.disposition);
    EXPECT_EQ(window->active_index(), c.active_index) << static_cast<int>(c.disposition);
    EXPECT_EQ(GetAllBrowsers().size(), c.windows) << static_cast<int>(c.disposition);
    if (c.disposition != WindowOpenDisposition::SAVE_TO_DISK) {
      ASSERT_NE(params.navigated_or_inserted_contents, nullptr);
      EXPECT_EQ(params.navigated_or_inserted_contents->GetLastCommittedURL(),
                GURL("https://page.example/"));
    }
    // Each row needs an empty window list, or the windows count would add up over the rows.
    CloseAllBrowsers();
  }
}

TEST_F(BrowserNavigatorTest, ProfileNavigationUsesTheProfilesTabbedWindowOrMakesOne) {
  content::BrowserContext other_profile("/other", false);
  Browser::Create(&other_profile)->AddTab(GURL("https://x.example/"), true, nullptr);
  // Neither window qualifies: one belongs to another profile and this one is a popup, so the first
  // navigation must make a third.
  Browser::Create(&profile_, Browser::Type::kPopup);

  NavigateParams first(&profile_, GURL("https://a.example/"), ui::PAGE_TRANSITION_LINK);
  first.disposition = WindowOpenDisposition::NEW_FOREGROUND_TAB;
  Navigate(&first);
  ASSERT_EQ(GetAllBrowsers().size(), 3u);
  Browser* made = FindTabbedBrowser(&profile_);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->is_shown());
  EXPECT_EQ(made->tab_count(), 1);

  NavigateParams second(&profile_, GURL("https://b.example/"), ui::PAGE_TRANSITION_LINK);
  second.disposition = WindowOpenDisposition::NEW_FOREGROUND_TAB;
  Navigate(&second);
  // The window made before is now found, so the count stays at 3 and that window gains a second
  // tab.
  EXPECT_EQ(GetAllBrowsers().size(), 3u);
  EXPECT_EQ(made->tab_count(), 2);

  ASSERT_EQ(recorder_.navigations().size(), 2u);
  // The record is written before a window is picked, so it has no window id but does have the
  // profile.
  EXPECT_EQ(recorder_.navigations()[0].window_id, 0);
  EXPECT_EQ(recorder_.navigations()[0].profile, &profile_);
}

TEST_F(BrowserNavigatorTest, DisplayerShowsAHiddenWindowOrMakesOne) {
  // Create leaves the window hidden, so it must be the displayer that shows it.
  Browser* hidden = Browser::Create(&profile_);
  EXPECT_EQ(ScopedTabbedBrowserDisplayer(&profile_).browser(), hidden);
  EXPECT_TRUE(hidden->is_shown());

  content::BrowserContext other_profile("/other", false);
  Browser* made = ScopedTabbedBrowserDisplayer(&other_profile).browser();
  EXPECT_NE(made, hidden);
  EXPECT_EQ(made->profile(), &other_profile);
  EXPECT_TRUE(made->is_shown());
}

}  // namespace
}  // namespace chrome
