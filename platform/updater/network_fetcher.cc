/*
 * Sends one HTTP POST with libcurl and turns the outcome into a NetworkResponse. The factory sets
 * up libcurl and hands its options to the fetchers it creates. PostRequest blocks in
 * curl_easy_perform, during which OnHeader and OnBody fill a Transfer on its stack. It then maps
 * the result to a platform error, frees the curl objects and runs the callback, so the callback
 * has run by the time PostRequest returns.
 */
#include "platform/updater/network_fetcher.h"

#include <curl/curl.h>

#include <cctype>
#include <charconv>
#include <mutex>
#include <string_view>

namespace update_client {
namespace {

// Both are long because curl_easy_setopt takes variadic arguments and reads these options as long.
// The transfer limit covers the whole request, connecting included.
constexpr long kConnectTimeoutSeconds = 30;
constexpr long kTransferTimeoutSeconds = 300;

struct Transfer {
  NetworkResponse response;
};

// Compares without regard to case, as HTTP header names require. The colon must follow the name
// directly, so a longer header that starts with the same letters does not match.
bool NameIs(std::string_view line, std::string_view name) {
  if (line.size() <= name.size() || line[name.size()] != ':')
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) !=
        std::tolower(static_cast<unsigned char>(name[i])))
      return false;
  }
  return true;
}

// Header lines arrive with their line ending, which this removes along with the space after the
// colon.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
    text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
    text.remove_suffix(1);
  return text;
}

// libcurl delivers the body in pieces, so each is appended. Returning anything but the number of
// bytes received would make libcurl abort the transfer; the same holds for OnHeader.
size_t OnBody(char* data, size_t size, size_t count, void* user) {
  static_cast<Transfer*>(user)->response.body.append(data, size * count);
  return size * count;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  NetworkResponse& response = static_cast<Transfer*>(user)->response;
  const std::string_view line(data, size * count);
  // A new status line (after "100 Continue") starts a new set of headers.
  if (line.substr(0, 5) == "HTTP/") {
    response.etag.clear();
    response.cup_server_proof.clear();
    response.retry_after_sec = -1;
  } else if (NameIs(line, "ETag")) {
    // The offset is the name's length plus the colon: 4 + 1 here, 18 + 1 and 13 + 1 below.
    response.etag = Trimmed(line.substr(5));
  } else if (NameIs(line, "X-Cup-Server-Proof")) {
    response.cup_server_proof = Trimmed(line.substr(19));
  } else if (NameIs(line, "X-Retry-After")) {
    const std::string_view value = Trimmed(line.substr(14));
    int seconds = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    // The whole value must be a number that fits and is not negative: "120" gives 120, while
    // "120s", "-5" and an empty value give -1.
    response.retry_after_sec =
        error == std::errc() && end == value.data() + value.size() && seconds >= 0 ? seconds : -1;
  }
  return size * count;
}

int NetErrorFromCurl(CURLcode code) {
  switch (code) {
    case CURLE_OK:
      return 0;
    case CURLE_OPERATION_TIMEDOUT:
      return kNetErrorTimedOut;
    case CURLE_COULDNT_CONNECT:
      return kNetErrorConnectionRefused;
    case CURLE_COULDNT_RESOLVE_HOST:
      return kNetErrorNameNotResolved;
    case CURLE_UNSUPPORTED_PROTOCOL:
      return kNetErrorDisallowedUrlScheme;
    case CURLE_URL_MALFORMAT:
      return kNetErrorInvalidUrl;
    default:
      return kNetErrorFailed;
  }
}

class CurlNetworkFetcher : public NetworkFetcher {
 public:
  explicit CurlNetworkFetcher(CurlFetcherOptions options) : options_(options) {}

  void PostRequest(const GURL& url,
                   const std::string& body,
                   const std::string& content_type,
                   const std::map<std::string, std::string>& headers,
                   PostRequestCompleteCallback done) override {
    Transfer transfer;
    // Refused before any curl object exists, so there is nothing to free. Each early return still
    // runs the callback first, which keeps the promise that it runs exactly once.
    if (!url.is_valid() || !(url.SchemeIs("http") || url.SchemeIs("https"))) {
      transfer.response.net_error =
          url.is_valid() ? kNetErrorDisallowedUrlScheme : kNetErrorInvalidUrl;
      std::move(done).Run(std::move(transfer.response));
      return;
    }
    CURL* curl = curl_easy_init();
    if (curl == nullptr) {
      transfer.response.net_error = kNetErrorFailed;
      std::move(done).Run(std::move(transfer.response));
      return;
    }
    curl_slist* header_list = curl_slist_append(nullptr, ("Content-Type: " + content_type).c_str());
    for (const auto& [name, value] : headers)
      header_list = curl_slist_append(header_list, (name + ": " + value).c_str());
    curl_slist* connect_to = nullptr;
    if (options_.connect_to_loopback_for_testing) {
      // The format is host:port:connect-to-host:connect-to-port. The empty first two fields match
      // any host and port, and the empty last one keeps the URL's port.
      connect_to = curl_slist_append(nullptr, "::127.0.0.1:");
      curl_easy_setopt(curl, CURLOPT_CONNECT_TO, connect_to);
      // The star turns proxies off for all hosts, including one set in the environment.
      curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
    }
    curl_easy_setopt(curl, CURLOPT_URL, url.spec().c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is therefore not followed but reported as an HTTP status failure below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which would not suit a program with
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTransferTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    // libcurl keeps only the pointer, so body has to live until curl_easy_perform returns. The
    // explicit size lets the body contain zero bytes.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, header_list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    transfer.response.net_error = NetErrorFromCurl(code);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    // The status is judged only after a complete transfer, so a timeout keeps its own error code.
    // A 404 or a 302 becomes the HTTP failure, with the body and headers still in the response.
    if (code == CURLE_OK && (status < 200 || status > 299))
      transfer.response.net_error = kNetErrorHttpResponseCodeFailure;
    // The handle refers to both lists without copying them, so they are freed after it. Freeing a
    // null list is allowed, which covers the case without loopback.
    curl_easy_cleanup(curl);
    curl_slist_free_all(header_list);
    curl_slist_free_all(connect_to);
    std::move(done).Run(std::move(transfer.response));
  }

 private:
  CurlFetcherOptions options_;
};

class CurlNetworkFetcherFactory : public NetworkFetcherFactory {
 public:
  explicit CurlNetworkFetcherFactory(CurlFetcherOptions options) : options_(options) {
    static std::once_flag once;
    // curl_global_init has to run before the first curl handle is made and is needed once per
    // process. Fetchers come only from a factory, so doing it here is early enough, and call_once
    // covers several factories made at the same time.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  }
  std::unique_ptr<NetworkFetcher> Create() const override {
    return std::make_unique<CurlNetworkFetcher>(options_);
  }

 private:
  CurlFetcherOptions options_;
};

}  // namespace

std::unique_ptr<NetworkFetcherFactory> CreateCurlNetworkFetcherFactory(CurlFetcherOptions options) {
  return std::make_unique<CurlNetworkFetcherFactory>(options);
}

}  // namespace update_client
