/*
 * Creates the data source for a fixed set of chrome: pages and hands it to the filler registered
 * for that host. The filler is looked up at each creation, so a newly set one affects later pages
 * and not sources already built.
 */
#include "platform/browser/webui_pages.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <string>

#include "platform/url/url_constants.h"

namespace chrome {
namespace {

// Allocated on first use and never deleted, so no destructor runs at exit.
std::map<std::string, DataSourceFiller, std::less<>>& Fillers() {
  static auto* fillers = new std::map<std::string, DataSourceFiller, std::less<>>;
  return *fillers;
}

}  // namespace

void SetDataSourceFiller(std::string_view host, DataSourceFiller filler) {
  Fillers().insert_or_assign(std::string(host), filler);
}

content::WebUIDataSourceImpl* CreateWebUIPage(const GURL& url, content::BrowserContext* profile) {
  if (!url.is_valid() || !url.SchemeIs(url::kChromeUIScheme) ||
      std::find(std::begin(kProductFilledWebUIHosts), std::end(kProductFilledWebUIHosts),
                url.host()) == std::end(kProductFilledWebUIHosts)) {
    return nullptr;
  }
  // The platform's own strings, handlers and security settings are not part of this stand-in.
  content::WebUIDataSourceImpl* source =
      content::WebUIDataSourceImpl::CreateAndAdd(profile, url.host());
  const auto found = Fillers().find(url.host());
  // A null filler is stored as an entry, so finding the host is not enough to call it.
  if (found != Fillers().end() && found->second)
    found->second(source);
  return source;
}

}  // namespace chrome
