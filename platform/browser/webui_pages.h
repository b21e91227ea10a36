// The controllers of the WebUI pages whose data sources the product fills: opening one of these
// pages builds its data source anew.
#ifndef PLATFORM_BROWSER_WEBUI_PAGES_H_
#define PLATFORM_BROWSER_WEBUI_PAGES_H_

#include <string_view>

#include "platform/content/web_ui_data_source.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/url/gurl.h"

namespace chrome {

inline constexpr char kChromeUISettingsHost[] = "settings";
inline constexpr char kChromeUIPasswordManagerHost[] = "password-manager";
inline constexpr char kChromeUIExtensionsHost[] = "extensions";
inline constexpr char kChromeUIDownloadsHost[] = "downloads";
inline constexpr char kChromeUIAccessCodeCastHost[] = "access-code-cast";
inline constexpr char kChromeUINewTabPageHost[] = "new-tab-page";

inline constexpr std::string_view kProductFilledWebUIHosts[] = {
    kChromeUISettingsHost,  kChromeUIPasswordManagerHost, kChromeUIExtensionsHost,
    kChromeUIDownloadsHost, kChromeUIAccessCodeCastHost,  kChromeUINewTabPageHost,
};

using DataSourceFiller = void (*)(content::WebUIDataSourceImpl* source);

// The product's part of a host's data source, run after the platform's own set-up of it; null
// leaves it out. `host` is one of kProductFilledWebUIHosts.
void SetDataSourceFiller(std::string_view host, DataSourceFiller filler);

// What creating the page's controller does when `url` opens in `profile`: for a chrome: URL of
// one of kProductFilledWebUIHosts, makes the source, fills it and adds it in place of the
// previous one. Answers the source, or null for any other URL.
content::WebUIDataSourceImpl* CreateWebUIPage(const GURL& url, content::BrowserContext* profile);

}  // namespace chrome

#endif  // PLATFORM_BROWSER_WEBUI_PAGES_H_
