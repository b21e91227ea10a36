// The card shown while the pointer rests on a tab: the page's title and a domain line.
#ifndef PLATFORM_BROWSER_TAB_HOVER_CARD_H_
#define PLATFORM_BROWSER_TAB_HOVER_CARD_H_

#include <string>

#include "platform/url/gurl.h"

namespace chrome {

struct HoveredTab {
  GURL url;
  std::u16string title;
};

struct HoverCardText {
  std::u16string title;
  std::u16string domain;
};

// The product's step after the platform has set both lines; null leaves them.
void SetHoverCardTextHook(void (*hook)(const HoveredTab& tab, HoverCardText* text));

// The domain line: the host alone for http and https pages, else the scheme and host
// ("chrome://settings", "chrome-extension://<id>").
std::u16string HoverCardDomain(const GURL& url);

// The card's lines: the title (the URL's text when the tab has none), the domain line, then the
// hook.
HoverCardText BuildHoverCardText(const HoveredTab& tab);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_TAB_HOVER_CARD_H_
