// The internal scheme "velmora", a second name of "chrome": internal pages are typed, shown, copied
// and previewed as velmora://..., and loaded and served as chrome://.... Each function is the
// product's step at one platform point; the composition root installs them.
#ifndef BRANDING_SCHEME_ALIAS_H_
#define BRANDING_SCHEME_ALIAS_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/browser/tab_hover_card.h"
#include "platform/content/content_schemes.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace branding {

inline constexpr char kVelmoraScheme[] = "velmora";

// Appends the scheme to the standard, secure, CORS-enabled and savable lists, and to no other.
void AddVelmoraSchemes(content::Schemes* schemes);

// The renderer's registrations, made right before those of chrome: display-isolated, no
// javascript: URLs, WebUI.
void RegisterVelmoraRendererSchemes();

// The schemes every WebUI object starts with: "chrome", "file", "velmora".
std::vector<std::string> WebUIRequestableSchemes();

// The alias test of the typed-scheme classifier: seven ASCII bytes equal to "velmora" with
// A-Z folded to a-z.
bool IsVelmoraTypedScheme(std::string_view scheme);

// `url` with its scheme replaced and canonicalised again; an invalid URL gives the empty URL.
GURL ReplaceScheme(const GURL& url, std::string_view scheme);

// The navigation entry's first step: a velmora: URL becomes its chrome: twin.
void NavigateVelmoraAsChrome(GURL* url);

// The URL handler's about and sync rewrite: velmora: becomes chrome:, then the chrome hosts
// "about" and "sync" become "chrome-urls" and "sync-internals". Always answers false (not handled),
// so that the pairs after it see the rewritten URL.
bool RewriteInternalPageUrl(GURL* url, content::BrowserContext* browser_context);

// The location-bar text: the platform's equivalent-meaning text, with the first "chrome://" shown
// as "velmora://" when the URL's scheme is chrome.
std::u16string RewriteInternalSchemeForDisplay(const GURL& url,
                                               const std::u16string& formatted_url);

// A whole-text copy of a chrome: URL is written as velmora:.
void AliasCopiedChromeUrl(GURL* url);

// The hover card of an internal tab (scheme "chrome" or "chrome-..."): a domain line that begins
// with "chrome" in any case gets its first "chrome" replaced by "velmora". Web pages keep theirs.
void UpdateHoverCardText(const chrome::HoveredTab& tab, chrome::HoverCardText* text);

// True for a page that crashes, hangs, quits or restarts the browser or a renderer; a velmora: URL
// is judged as its chrome: twin.
bool IsBrowserKillPageUrl(const GURL& url);

}  // namespace branding

#endif  // BRANDING_SCHEME_ALIAS_H_
