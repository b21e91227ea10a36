/*
 * Holds the process's data sources in a map keyed by host, which owns them and serves lookups for
 * chrome: URLs.
 */
#include "platform/content/url_data_source.h"

#include <map>

#include "platform/url/url_constants.h"

namespace content {
namespace {

std::map<std::string, std::unique_ptr<URLDataSource>>& Sources() {
  static auto* sources = new std::map<std::string, std::unique_ptr<URLDataSource>>;
  return *sources;
}

}  // namespace

void URLDataSource::Add(std::unique_ptr<URLDataSource> source) {
  // Asked for while `source` still owns the object, which therefore must not be null.
  std::string host = source->GetSource();
  // Replacing an entry destroys the earlier source, so pointers that ForUrl gave out for it must
  // no longer be used.
  Sources()[std::move(host)] = std::move(source);
}

URLDataSource* URLDataSource::ForUrl(const GURL& url) {
  if (!url.is_valid() || !url.SchemeIs(url::kChromeUIScheme))
    return nullptr;
  const auto found = Sources().find(url.host());
  return found == Sources().end() ? nullptr : found->second.get();
}

}  // namespace content
