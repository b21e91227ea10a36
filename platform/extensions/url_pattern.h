// URL patterns as feature tables write them: "<scheme>://<host><path>", where "*" in the path
// matches any run of characters ("chrome://new-tab-page/*").
#ifndef PLATFORM_EXTENSIONS_URL_PATTERN_H_
#define PLATFORM_EXTENSIONS_URL_PATTERN_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/url/gurl.h"

namespace extensions {

class URLPattern {
 public:
  // Parses `pattern`; nothing when it is malformed: no scheme or host, a wildcard or a port in
  // the host, or a path that does not start with "/".
  static std::optional<URLPattern> Parse(std::string_view pattern);

  // Whether `url` (valid) has the scheme and host and its path with query matches the path.
  bool MatchesURL(const GURL& url) const;

 private:
  URLPattern() = default;

  std::string scheme_;
  std::string host_;
  std::string path_;
};

class URLPatternSet {
 public:
  void AddPattern(URLPattern pattern) { patterns_.push_back(std::move(pattern)); }
  bool MatchesURL(const GURL& url) const;

 private:
  std::vector<URLPattern> patterns_;
};

// Glob match of `text` against `pattern`, where "*" matches any run and "?" any one character.
bool MatchGlob(std::string_view text, std::string_view pattern);

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_URL_PATTERN_H_
