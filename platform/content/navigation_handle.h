// A navigation as the throttle factories see it when it starts, and the throttle interface.
#ifndef PLATFORM_CONTENT_NAVIGATION_HANDLE_H_
#define PLATFORM_CONTENT_NAVIGATION_HANDLE_H_

#include <optional>

#include "platform/content/page_transition.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace content {

enum class FrameKind {
  kPrimaryMainFrame,
  kPrerenderedMainFrame,
  kSubframe,
  kFencedFrameRoot,
};

struct NavigationHandle {
  BrowserContext* browser_context = nullptr;
  GURL url;
  ui::PageTransition transition = ui::PAGE_TRANSITION_LINK;
  // Absent for a navigation that no document started (typed, bookmarks).
  std::optional<url::Origin> initiator_origin;
  FrameKind frame = FrameKind::kPrimaryMainFrame;

  // The root of a primary or a prerendering frame tree.
  bool IsInOutermostMainFrame() const {
    return frame == FrameKind::kPrimaryMainFrame || frame == FrameKind::kPrerenderedMainFrame;
  }
  bool IsInPrerenderedMainFrame() const { return frame == FrameKind::kPrerenderedMainFrame; }
};

class NavigationThrottle {
 public:
  enum ThrottleAction { PROCEED, DEFER, CANCEL };

  explicit NavigationThrottle(NavigationHandle* handle) : handle_(handle) {}
  virtual ~NavigationThrottle() = default;

  virtual ThrottleAction WillStartRequest() { return PROCEED; }
  NavigationHandle* navigation_handle() const { return handle_; }

 private:
  NavigationHandle* const handle_;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_NAVIGATION_HANDLE_H_
