/*
 * Classifies New Tab pages from manifests and URLs alone. Extension overrides are read from the
 * raw manifest, the browser's own pages are matched by origin, and pages for the privacy prompt
 * mostly by host.
 */
#include "platform/extensions/new_tab_page_override.h"

#include "platform/url/url_constants.h"

namespace extensions {

bool HasExtensionNewTabPageOverride(const ExtensionList& enabled_extensions) {
  for (const scoped_refptr<Extension>& extension : enabled_extensions) {
    const nlohmann::json& manifest = extension->manifest();
    auto overrides = manifest.find("chrome_url_overrides");
    // The key's presence is enough; the page it names is not looked at.
    if (overrides != manifest.end() && overrides->is_object() &&
        overrides->contains(kChromeUINewTabHost)) {
      return true;
    }
  }
  return false;
}

bool IsDefaultNewTabPageUrl(const GURL& url) {
  if (!url.is_valid())
    return false;
  const url::Origin origin = url::Origin::Create(url);
  return origin.IsSameOriginWith(GURL(kChromeUINewTabPageURL)) ||
         origin.IsSameOriginWith(GURL(kChromeUINewTabPageThirdPartyURL));
}

bool IsPrivacyPromptSuitableUrl(const GURL& url) {
  if (url.IsAboutBlank())
    return true;
  if (!url.SchemeIs(url::kChromeUIScheme))
    return false;
  const std::string& host = url.host();
  return host == "settings" || host == "history" || host == kChromeUINewTabHost ||
         IsDefaultNewTabPageUrl(url);
}

}  // namespace extensions
