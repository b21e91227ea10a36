/*
 * Checks where OpenURL sends a page, what it records about the request, and that weak handles to a
 * tab and its frame turn null once these are destroyed. A recorder and a small delegate let the
 * tests see both sides of a request.
 */
#include "platform/content/web_contents.h"

#include <gtest/gtest.h>

#include "platform/content/navigation_recorder.h"

namespace content {
namespace {

// Keeps the last URL handed over and answers null, as a delegate does when no tab loads the page.
class RecordingDelegate : public WebContentsDelegate {
 public:
  WebContents* OpenURLFromTab(WebContents* source, const OpenURLParams& params) override {
    last_url = params.url;
    return nullptr;
  }
  GURL last_url;
};

TEST(WebContentsTest, OpenUrlRecordsTheRequestAndLoadsTheCurrentTabInANewFrame) {
  BrowserContext profile("/profile", false);
  WebContents tab(&profile);
  RecordingDelegate delegate;
  tab.SetDelegate(&delegate);
  // Taken before the load and held weakly, so that the test can see the first frame go without
  // keeping it alive.
  const base::WeakPtr<RenderFrameHost> old_frame = tab.GetPrimaryMainFrame()->GetWeakPtr();
  // Must exist before the first OpenURL, since requests made with no recorder alive are not kept.
  ScopedNavigationRecorderForTesting recorder;

  OpenURLParams here(GURL("https://a.example/"), Referrer(), WindowOpenDisposition::CURRENT_TAB,
                     ui::PAGE_TRANSITION_LINK, false);
  EXPECT_EQ(tab.OpenURL(here), &tab);
  EXPECT_EQ(tab.GetLastCommittedURL(), GURL("https://a.example/"));
  EXPECT_FALSE(old_frame);
  // Still the empty starting value, which shows that a CURRENT_TAB request does not reach the
  // delegate.
  EXPECT_EQ(delegate.last_url, GURL());

  OpenURLParams elsewhere(GURL("https://b.example/"), Referrer{GURL("https://r.example/")},
                          WindowOpenDisposition::NEW_FOREGROUND_TAB,
                          ui::PAGE_TRANSITION_AUTO_TOPLEVEL, true);
  tab.OpenURL(elsewhere);
  EXPECT_EQ(delegate.last_url, GURL("https://b.example/"));
  // The second request went to the delegate alone, so the tab keeps its first page.
  EXPECT_EQ(tab.GetLastCommittedURL(), GURL("https://a.example/"));

  ASSERT_EQ(recorder.navigations().size(), 2u);
  // Valid only while no further request is recorded, since appending to the vector may move its
  // elements.
  const RecordedNavigation& second = recorder.navigations()[1];
  EXPECT_EQ(second.url, GURL("https://b.example/"));
  EXPECT_EQ(second.disposition, WindowOpenDisposition::NEW_FOREGROUND_TAB);
  EXPECT_EQ(second.transition, ui::PAGE_TRANSITION_AUTO_TOPLEVEL);
  EXPECT_EQ(second.tab_id, tab.id());
  // The tab received the request, so the window id keeps its default of 0.
  EXPECT_EQ(second.window_id, 0);
  EXPECT_EQ(second.profile, &profile);
  EXPECT_TRUE(second.is_renderer_initiated);
  EXPECT_TRUE(second.has_referrer);
  EXPECT_FALSE(recorder.navigations()[0].has_referrer);
}

TEST(WebContentsTest, HandlesOfAClosedTabAndItsFrameAnswerNull) {
  BrowserContext profile("/profile", false);
  auto tab = std::make_unique<WebContents>(&profile);
  const base::WeakPtr<WebContents> weak_tab = tab->GetWeakPtr();
  const base::WeakPtr<RenderFrameHost> weak_frame = tab->GetPrimaryMainFrame()->GetWeakPtr();
  EXPECT_EQ(WebContents::FromRenderFrameHost(weak_frame.get()), tab.get());
  // The tab owns its main frame, so this one step must end both handles.
  tab.reset();
  EXPECT_FALSE(weak_tab);
  EXPECT_FALSE(weak_frame);
}

}  // namespace
}  // namespace content
