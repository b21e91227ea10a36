/*
 * Holds a page's strings and a map from request paths to resource ids. A request goes from URL to
 * id through the map, then from id to bytes through the resource pack, and its callback gets a
 * copy or nullopt. CreateAndAdd gives the source to the registry first; entries are then added
 * through the raw pointer.
 */
#include "platform/content/web_ui_data_source.h"

#include <memory>

#include "platform/base/utf_string_conversions.h"
#include "platform/extensions/component_extension_resources.h"

namespace content {

WebUIDataSourceImpl* WebUIDataSourceImpl::CreateAndAdd(BrowserContext* browser_context,
                                                       std::string_view source_name) {
  auto source = std::make_unique<WebUIDataSourceImpl>(source_name);
  // Taken before the move, which leaves `source` null.
  WebUIDataSourceImpl* raw = source.get();
  URLDataSource::Add(std::move(source));
  return raw;
}

void WebUIDataSourceImpl::AddString(std::string_view name, std::string_view value) {
  localized_strings_.insert_or_assign(std::string(name), std::string(value));
}

void WebUIDataSourceImpl::AddString16(std::string_view name, std::u16string_view value) {
  AddString(name, base::UTF16ToUTF8(value));
}

void WebUIDataSourceImpl::AddResourcePath(std::string_view path, int resource_id) {
  path_to_resource_id_.insert_or_assign(std::string(path), resource_id);
}

std::optional<int> WebUIDataSourceImpl::ResourceIdForUrl(const GURL& url) const {
  if (!url.is_valid())
    return std::nullopt;
  std::string_view path = url.path();
  // Keys carry no leading slash: "/main.js" looks up "main.js", and "/" looks up the empty path.
  if (path.starts_with('/'))
    path.remove_prefix(1);
  const auto found = path_to_resource_id_.find(path);
  if (found == path_to_resource_id_.end())
    return std::nullopt;
  return found->second;
}

std::vector<std::string> WebUIDataSourceImpl::PathsForResource(int resource_id) const {
  std::vector<std::string> paths;
  for (const auto& [path, id] : path_to_resource_id_) {
    if (id == resource_id && !path.empty())
      paths.push_back(path);
  }
  return paths;
}

void WebUIDataSourceImpl::StartDataRequest(const GURL& url, GotDataCallback callback) {
  std::optional<std::string> data;
  if (const std::optional<int> id = ResourceIdForUrl(url)) {
    if (const std::optional<std::string_view> bytes = ui::GetDataResource(*id))
      data = std::string(*bytes);
  }
  // Reached with or without a match, so each request gets exactly one answer.
  std::move(callback).Run(std::move(data));
}

}  // namespace content
