// A tab's contents: its profile, the page it shows, its main frame, and the OpenURL entry through
// which dialogs and bubbles open pages. Tabs and frames hand out weak handles, so that a caller
// that outlives them can tell that they are gone.
#ifndef PLATFORM_CONTENT_WEB_CONTENTS_H_
#define PLATFORM_CONTENT_WEB_CONTENTS_H_

#include <memory>

#include "platform/base/weak_ptr.h"
#include "platform/content/open_url_params.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace content {

class WebContents;

// The document in a tab's main frame. A new document gets a new frame.
class RenderFrameHost {
 public:
  enum class LifecycleState { kActive, kPendingCommit, kInBackForwardCache, kPendingDeletion };

  explicit RenderFrameHost(WebContents* web_contents) : web_contents_(web_contents) {}
  RenderFrameHost(const RenderFrameHost&) = delete;
  RenderFrameHost& operator=(const RenderFrameHost&) = delete;

  WebContents* GetWebContents() const { return web_contents_; }
  // The current document of its tab, with no lifecycle change pending.
  bool IsActive() const { return state_ == LifecycleState::kActive; }
  void SetLifecycleStateForTesting(LifecycleState state) { state_ = state; }
  base::WeakPtr<RenderFrameHost> GetWeakPtr() { return weak_factory_.GetWeakPtr(); }

 private:
  WebContents* const web_contents_;
  LifecycleState state_ = LifecycleState::kActive;
  base::WeakPtrFactory<RenderFrameHost> weak_factory_{this};
};

// The window side of a tab: what it does with pages that the tab does not load itself.
class WebContentsDelegate {
 public:
  virtual ~WebContentsDelegate() = default;
  // Places a page that `source` was asked to open; answers the tab that loads it, or null.
  virtual WebContents* OpenURLFromTab(WebContents* source, const OpenURLParams& params) = 0;
};

class WebContents {
 public:
  explicit WebContents(BrowserContext* browser_context);
  ~WebContents();
  WebContents(const WebContents&) = delete;
  WebContents& operator=(const WebContents&) = delete;

  static WebContents* FromRenderFrameHost(RenderFrameHost* frame) {
    return frame ? frame->GetWebContents() : nullptr;
  }

  // Unique in the process, never 0.
  int id() const { return id_; }
  BrowserContext* GetBrowserContext() const { return browser_context_; }
  const GURL& GetLastCommittedURL() const { return url_; }
  RenderFrameHost* GetPrimaryMainFrame() const { return main_frame_.get(); }

  // Null for a tab outside any window.
  WebContentsDelegate* GetDelegate() const { return delegate_; }
  void SetDelegate(WebContentsDelegate* delegate) { delegate_ = delegate; }

  // The tab this one was opened from, while it exists.
  WebContents* GetOpener() const { return opener_.get(); }
  void SetOpener(WebContents* opener) {
    opener_ = opener ? opener->GetWeakPtr() : base::WeakPtr<WebContents>();
  }

  // Shows `url` in this tab, in a new main frame.
  void LoadURL(const GURL& url);

  // Records the request, then loads the page here for CURRENT_TAB or hands it to the delegate for
  // any other disposition. Answers the tab that loads the page, or null when none does.
  WebContents* OpenURL(const OpenURLParams& params);

  base::WeakPtr<WebContents> GetWeakPtr() { return weak_factory_.GetWeakPtr(); }

 private:
  const int id_;
  BrowserContext* const browser_context_;
  GURL url_;
  std::unique_ptr<RenderFrameHost> main_frame_;
  WebContentsDelegate* delegate_ = nullptr;
  base::WeakPtr<WebContents> opener_;
  base::WeakPtrFactory<WebContents> weak_factory_{this};
};

}  // namespace content

#endif  // PLATFORM_CONTENT_WEB_CONTENTS_H_
