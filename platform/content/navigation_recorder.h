// A record of the navigation requests that tabs, windows and the navigate operation receive, so
// that a test can read where each page was sent and how.
#ifndef PLATFORM_CONTENT_NAVIGATION_RECORDER_H_
#define PLATFORM_CONTENT_NAVIGATION_RECORDER_H_

#include <vector>

#include "platform/content/page_transition.h"
#include "platform/content/window_open_disposition.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace content {

struct RecordedNavigation {
  GURL url;
  WindowOpenDisposition disposition = WindowOpenDisposition::UNKNOWN;
  ui::PageTransition transition = ui::PAGE_TRANSITION_LINK;
  // Who received the request: a tab (its id), a window (its id), or else only the profile.
  int tab_id = 0;
  int window_id = 0;
  const BrowserContext* profile = nullptr;
  bool is_renderer_initiated = false;
  bool has_referrer = false;
  bool user_gesture = false;
  bool show_window = false;
  bool inherit_opener = false;
};

// Appends to the recorder that is alive, if any.
void RecordNavigation(const RecordedNavigation& navigation);

// Collects every request made while it lives. One at a time.
class ScopedNavigationRecorderForTesting {
 public:
  ScopedNavigationRecorderForTesting();
  ~ScopedNavigationRecorderForTesting();
  ScopedNavigationRecorderForTesting(const ScopedNavigationRecorderForTesting&) = delete;
  ScopedNavigationRecorderForTesting& operator=(const ScopedNavigationRecorderForTesting&) = delete;

  const std::vector<RecordedNavigation>& navigations() const { return navigations_; }
  void Clear() { navigations_.clear(); }

 private:
  friend void RecordNavigation(const RecordedNavigation& navigation);
  std::vector<RecordedNavigation> navigations_;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_NAVIGATION_RECORDER_H_
