// The update client's network fetcher: one POST per fetcher, answered through a callback with the
// network error (0 or a negative platform error code), the body and the headers the update
// protocol reads.
#ifndef PLATFORM_UPDATER_NETWORK_FETCHER_H_
#define PLATFORM_UPDATER_NETWORK_FETCHER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/base/once_callback.h"
#include "platform/url/gurl.h"

namespace update_client {

// Network errors as the platform numbers them.
inline constexpr int kNetErrorFailed = -2;
inline constexpr int kNetErrorTimedOut = -7;
inline constexpr int kNetErrorConnectionRefused = -102;
inline constexpr int kNetErrorNameNotResolved = -105;
inline constexpr int kNetErrorInvalidUrl = -300;
inline constexpr int kNetErrorDisallowedUrlScheme = -301;
inline constexpr int kNetErrorHttpResponseCodeFailure = -379;

struct NetworkResponse {
  int net_error = 0;  // 0, or kNetError...: any HTTP status other than 2xx is an error
  std::string body;
  std::string etag;              // the ETag header as sent
  std::string cup_server_proof;  // the X-Cup-Server-Proof header
  int retry_after_sec = -1;      // the X-Retry-After header in seconds; -1 when absent or bad
};

class NetworkFetcher {
 public:
  using PostRequestCompleteCallback = base::OnceCallback<void(NetworkResponse)>;
  virtual ~NetworkFetcher() = default;
  // Posts `body` to `url` (http or https only; redirects are not followed). `done` runs exactly
  // once, possibly before PostRequest returns.
  virtual void PostRequest(const GURL& url,
                           const std::string& body,
                           const std::string& content_type,
                           const std::map<std::string, std::string>& headers,
                           PostRequestCompleteCallback done) = 0;
};

class NetworkFetcherFactory {
 public:
  virtual ~NetworkFetcherFactory() = default;
  virtual std::unique_ptr<NetworkFetcher> Create() const = 0;
};

struct CurlFetcherOptions {
  // Every connection goes to 127.0.0.1 at the URL's port, whatever the host, and no proxy is used:
  // tests name any host and reach their loopback server.
  bool connect_to_loopback_for_testing = false;
};

// Fetchers over libcurl; each request runs to its end inside PostRequest.
std::unique_ptr<NetworkFetcherFactory> CreateCurlNetworkFetcherFactory(
    CurlFetcherOptions options = {});

}  // namespace update_client

#endif  // PLATFORM_UPDATER_NETWORK_FETCHER_H_
