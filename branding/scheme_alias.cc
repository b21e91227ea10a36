/*
 * Keeps "velmora" and "chrome" interchangeable as URL schemes. Incoming URLs go from velmora to
 * chrome before hosts are compared, while text and copied URLs go the other way. The URL
 * conversions share ReplaceScheme, and the display functions work on text and replace one
 * occurrence.
 */
#include "branding/scheme_alias.h"

#include "branding/handled_schemes.h"
#include "platform/base/string_util.h"
#include "platform/browser/location_bar_model.h"
#include "platform/content/renderer_debug_url.h"
#include "platform/content/web_security_policy.h"
#include "platform/url/url_constants.h"

namespace branding {
namespace {

constexpr char16_t kChromeDisplayPrefix[] = u"chrome://";
constexpr char16_t kVelmoraDisplayPrefix[] = u"velmora://";
constexpr char16_t kChromeWord[] = u"chrome";
constexpr char16_t kVelmoraWord[] = u"velmora";
constexpr char kChromeSchemePrefix[] = "chrome-";

// Case-sensitive, and leaves the text alone when `from` does not occur.
void ReplaceFirst(std::u16string* text, std::u16string_view from, std::u16string_view to) {
  const size_t at = text->find(from);
  if (at != std::u16string::npos)
    text->replace(at, from.size(), to);
}

GURL ChromeTwin(const GURL& url) {
  return url.SchemeIs(kVelmoraScheme) ? ReplaceScheme(url, url::kChromeUIScheme) : url;
}

}  // namespace

void AddVelmoraSchemes(content::Schemes* schemes) {
  schemes->standard_schemes.emplace_back(kVelmoraScheme);
  schemes->secure_schemes.emplace_back(kVelmoraScheme);
  schemes->cors_enabled_schemes.emplace_back(kVelmoraScheme);
  schemes->savable_schemes.emplace_back(kVelmoraScheme);
}

void RegisterVelmoraRendererSchemes() {
  // 7 is the length of "velmora" without its terminating null; it must change together with the
  // scheme name.
  const std::string_view scheme(kVelmoraScheme, 7);
  blink::WebSecurityPolicy::RegisterSchemeAsDisplayIsolated(scheme);
  blink::WebSecurityPolicy::RegisterSchemeAsNotAllowingJavascriptUrls(scheme);
  blink::WebSecurityPolicy::RegisterSchemeAsWebUI(scheme);
}

std::vector<std::string> WebUIRequestableSchemes() {
  return {url::kChromeUIScheme, url::kFileScheme, kVelmoraScheme};
}

bool IsVelmoraTypedScheme(std::string_view scheme) {
  constexpr std::string_view kScheme = kVelmoraScheme;
  // Equal lengths also keep the index into kScheme below in range.
  if (scheme.size() != kScheme.size())
    return false;
  for (size_t i = 0; i < scheme.size(); ++i) {
    // The cast matters where char is signed: the byte 0xC3 would be negative there and pass as
    // less than 0x80.
    if (static_cast<unsigned char>(scheme[i]) >= 0x80 ||
        base::ToLowerASCII(scheme[i]) != kScheme[i])
      return false;
  }
  return true;
}

GURL ReplaceScheme(const GURL& url, std::string_view scheme) {
  GURL::Replacements replacements;
  replacements.SetSchemeStr(scheme);
  return url.ReplaceComponents(replacements);
}

void NavigateVelmoraAsChrome(GURL* url) {
  if (url->SchemeIs(kVelmoraScheme))
    *url = ReplaceScheme(*url, url::kChromeUIScheme);
}

bool RewriteInternalPageUrl(GURL* url, content::BrowserContext*) {
  NavigateVelmoraAsChrome(url);
  if (!url->SchemeIs(url::kChromeUIScheme))
    return false;
  const char* host = nullptr;
  if (url->host() == "about")
    host = "chrome-urls";
  else if (url->host() == "sync")
    host = "sync-internals";
  if (host) {
    GURL::Replacements replacements;
    replacements.SetHostStr(host);
    *url = url->ReplaceComponents(replacements);
  }
  return false;
}

std::u16string RewriteInternalSchemeForDisplay(const GURL& url,
                                               const std::u16string& formatted_url) {
  std::u16string text = chrome::FormatWithEquivalentMeaning(url, formatted_url);
  if (url.SchemeIs(url::kChromeUIScheme))
    ReplaceFirst(&text, kChromeDisplayPrefix, kVelmoraDisplayPrefix);
  return text;
}

void AliasCopiedChromeUrl(GURL* url) {
  // Compares the whole scheme, so chrome-extension: URLs are copied as they are.
  if (url->scheme() == url::kChromeUIScheme)
    *url = ReplaceScheme(*url, kVelmoraScheme);
}

void UpdateHoverCardText(const chrome::HoveredTab& tab, chrome::HoverCardText* text) {
  // Only internal tabs: on a web page the replacement would show a domain the page does not have.
  const std::string& scheme = tab.url.scheme();
  // rfind from position 0 is a prefix test. "chrome-search" passes, "chromex" does not.
  if (scheme != url::kChromeUIScheme && scheme.rfind(kChromeSchemePrefix, 0) != 0)
    return;
  if (!base::StartsWithIgnoringASCIICase(text->domain, kChromeWord))
    return;
  std::u16string domain = text->domain;
  ReplaceFirst(&domain, kChromeWord, kVelmoraWord);
  text->domain = std::move(domain);
}

bool IsBrowserKillPageUrl(const GURL& url) {
  const GURL judged = ChromeTwin(url);
  return content::IsRendererDebugURL(judged) ||
         (judged.SchemeIs(url::kChromeUIScheme) &&
          SortedTableContains(kKillPageHosts, judged.host()));
}

}  // namespace branding
