// URL patterns as feature tables and manifests write them: "<scheme>://<host><path>" with "*"
// wildcards ("chrome://new-tab-page/*", "https://*.example.com/*"), or "<all_urls>".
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
  // Parses `pattern`; nothing when it is malformed. The scheme is "*" (http and https) or one
  // scheme; the host is "*", "*." followed by a domain, or one host (a standard scheme other
  // than file needs one); an optional ":port" or ":*" follows; the path must start with "/" and
  // "*" in it matches any run of characters.
  static std::optional<URLPattern> Parse(std::string_view pattern);

  // Whether `url` (valid) has a matching scheme, host and port and its path with query matches.
  bool MatchesURL(const GURL& url) const;

  const std::string& GetAsString() const { return text_; }

 private:
  URLPattern() = default;

  std::string text_;
  bool match_all_urls_ = false;
  std::string scheme_;  // "*" for http and https.
  std::string host_;    // Without the "*." prefix.
  bool match_subdomains_ = false;
  std::string port_ = "*";
  std::string path_;
};

class URLPatternSet {
 public:
  void AddPattern(URLPattern pattern) { patterns_.push_back(std::move(pattern)); }
  bool is_empty() const { return patterns_.empty(); }
  const std::vector<URLPattern>& patterns() const { return patterns_; }
  bool MatchesURL(const GURL& url) const;

 private:
  std::vector<URLPattern> patterns_;
};

// Glob match of `text` against `pattern`, where "*" matches any run and "?" any one character.
bool MatchGlob(std::string_view text, std::string_view pattern);

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_URL_PATTERN_H_
