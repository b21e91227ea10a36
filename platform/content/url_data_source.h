// Data sources: the objects that answer requests for an internal page's host.
#ifndef PLATFORM_CONTENT_URL_DATA_SOURCE_H_
#define PLATFORM_CONTENT_URL_DATA_SOURCE_H_

#include <memory>
#include <optional>
#include <string>

#include "platform/base/once_callback.h"
#include "platform/url/gurl.h"

namespace content {

class URLDataSource {
 public:
  // The page's bytes, or nullopt when the source has nothing for the URL.
  using GotDataCallback = base::OnceCallback<void(std::optional<std::string>)>;

  virtual ~URLDataSource() = default;

  // The host (of a chrome: URL) that the source serves.
  virtual std::string GetSource() const = 0;
  // Answers through `callback`, at once or later.
  virtual void StartDataRequest(const GURL& url, GotDataCallback callback) = 0;
  virtual std::string GetMimeType(const GURL& url) const { return "text/html"; }

  // Process-wide registry; a source replaces the one of the same host.
  static void Add(std::unique_ptr<URLDataSource> source);
  // The source for a chrome: URL's host, or null.
  static URLDataSource* ForUrl(const GURL& url);
};

}  // namespace content

#endif  // PLATFORM_CONTENT_URL_DATA_SOURCE_H_
