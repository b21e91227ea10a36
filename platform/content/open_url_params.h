// A request to open a page, as a tab or a window receives it.
#ifndef PLATFORM_CONTENT_OPEN_URL_PARAMS_H_
#define PLATFORM_CONTENT_OPEN_URL_PARAMS_H_

#include "platform/content/page_transition.h"
#include "platform/content/window_open_disposition.h"
#include "platform/url/gurl.h"

namespace content {

// An empty URL means no referrer.
struct Referrer {
  GURL url;
};

struct OpenURLParams {
  OpenURLParams(const GURL& url,
                const Referrer& referrer,
                WindowOpenDisposition disposition,
                ui::PageTransition transition,
                bool is_renderer_initiated)
      : url(url),
        referrer(referrer),
        disposition(disposition),
        transition(transition),
        is_renderer_initiated(is_renderer_initiated) {}

  GURL url;
  Referrer referrer;
  WindowOpenDisposition disposition;
  ui::PageTransition transition;
  bool is_renderer_initiated;
  bool user_gesture = false;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_OPEN_URL_PARAMS_H_
