/*
 * Gives tabs their ids and main frames and handles requests to open a page: each is recorded
 * first, then loaded in the tab or passed to its delegate.
 */
#include "platform/content/web_contents.h"

#include "platform/content/navigation_recorder.h"

namespace content {
namespace {

// Incremented before use, so the first tab gets 1 and 0 stays free to mean that no tab received a
// request.
int g_last_id = 0;

}  // namespace

WebContents::WebContents(BrowserContext* browser_context)
    : id_(++g_last_id),
      browser_context_(browser_context),
      main_frame_(std::make_unique<RenderFrameHost>(this)) {}

WebContents::~WebContents() = default;

void WebContents::LoadURL(const GURL& url) {
  url_ = url;
  // Destroys the old frame even when the URL is the same, which turns weak handles to it null.
  main_frame_ = std::make_unique<RenderFrameHost>(this);
}

WebContents* WebContents::OpenURL(const OpenURLParams& params) {
  RecordedNavigation record;
  record.url = params.url;
  record.disposition = params.disposition;
  record.transition = params.transition;
  record.tab_id = id_;
  record.profile = browser_context_;
  record.is_renderer_initiated = params.is_renderer_initiated;
  record.has_referrer = !params.referrer.url.is_empty();
  record.user_gesture = params.user_gesture;
  // Recorded before the disposition is looked at, so a request that ends with no delegate and a
  // null answer is recorded too.
  RecordNavigation(record);

  if (params.disposition == WindowOpenDisposition::CURRENT_TAB) {
    LoadURL(params.url);
    return this;
  }
  return delegate_ ? delegate_->OpenURLFromTab(this, params) : nullptr;
}

}  // namespace content
