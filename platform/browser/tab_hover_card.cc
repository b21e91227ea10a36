/*
 * Builds the two lines of a tab's hover card from its URL and title, then lets an optional hook
 * rewrite either of them.
 */
#include "platform/browser/tab_hover_card.h"

#include "platform/base/utf_string_conversions.h"
#include "platform/url/url_constants.h"

namespace chrome {
namespace {

void (*g_hover_card_text_hook)(const HoveredTab&, HoverCardText*) = nullptr;

}  // namespace

void SetHoverCardTextHook(void (*hook)(const HoveredTab& tab, HoverCardText* text)) {
  g_hover_card_text_hook = hook;
}

std::u16string HoverCardDomain(const GURL& url) {
  if (!url.is_valid())
    return std::u16string();
  if (url.SchemeIs(url::kHttpScheme) || url.SchemeIs(url::kHttpsScheme))
    return base::UTF8ToUTF16(url.host());
  // Such URLs have no host to show, so "about:blank" gives "about:".
  if (!url.IsStandard())
    return base::UTF8ToUTF16(url.scheme() + ":");
  // Path and port are left out.
  return base::UTF8ToUTF16(url.scheme() + url::kStandardSchemeSeparator + url.host());
}

HoverCardText BuildHoverCardText(const HoveredTab& tab) {
  HoverCardText text;
  // An invalid URL still gives a title here, although its domain line is empty.
  text.title = tab.title.empty() ? base::UTF8ToUTF16(tab.url.possibly_invalid_spec()) : tab.title;
  text.domain = HoverCardDomain(tab.url);
  if (g_hover_card_text_hook)
    g_hover_card_text_hook(tab, &text);
  return text;
}

}  // namespace chrome
