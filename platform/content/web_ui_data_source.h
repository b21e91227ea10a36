// The data source of a WebUI page: the load-time strings that its controller adds and the map
// from request paths to resource-pack entries.
#ifndef PLATFORM_CONTENT_WEB_UI_DATA_SOURCE_H_
#define PLATFORM_CONTENT_WEB_UI_DATA_SOURCE_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/url_data_source.h"
#include "platform/keyed_service/browser_context.h"

namespace content {

class WebUIDataSourceImpl : public URLDataSource {
 public:
  explicit WebUIDataSourceImpl(std::string_view source_name) : source_name_(source_name) {}

  // Makes the source of a page (a chrome: host) and adds it to the registry, in place of the one
  // of the same name. The registry owns it; the pointer stays good until it is replaced.
  static WebUIDataSourceImpl* CreateAndAdd(BrowserContext* browser_context,
                                           std::string_view source_name);

  // A later value of the same name replaces the earlier one. A UTF-16 value is kept as UTF-8, so
  // both reach the page as the same text.
  void AddString(std::string_view name, std::string_view value);
  void AddString16(std::string_view name, std::u16string_view value);
  // Inserts or replaces the entry for a request path relative to the page's address; the empty
  // path answers the bare address.
  void AddResourcePath(std::string_view path, int resource_id);

  const std::map<std::string, std::string, std::less<>>& localized_strings() const {
    return localized_strings_;
  }
  // The resource that answers a request for `url`: its path without the leading "/" (the query
  // and fragment do not count). Nullopt when no entry matches.
  std::optional<int> ResourceIdForUrl(const GURL& url) const;
  // The non-empty paths mapped to `resource_id`, in path order.
  std::vector<std::string> PathsForResource(int resource_id) const;

  std::string GetSource() const override { return source_name_; }
  // Answers the resource-pack bytes of the entry for the URL's path; nullopt when no entry
  // matches or the pack does not hold it.
  void StartDataRequest(const GURL& url, GotDataCallback callback) override;

 private:
  std::string source_name_;
  std::map<std::string, std::string, std::less<>> localized_strings_;
  std::map<std::string, int, std::less<>> path_to_resource_id_;
};

}  // namespace content

#endif  // PLATFORM_CONTENT_WEB_UI_DATA_SOURCE_H_
