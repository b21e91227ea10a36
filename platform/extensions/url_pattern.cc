/*
 * Parses feature URL patterns and matches URLs against them. Parse splits the text into scheme,
 * host and path and brings the host to lower case; MatchesURL then compares scheme and host
 * exactly and hands the path to MatchGlob. A set matches when one of its patterns does, so an
 * empty set matches nothing.
 */
#include "platform/extensions/url_pattern.h"

#include <algorithm>

#include "platform/url/url_constants.h"

namespace extensions {

bool MatchGlob(std::string_view text, std::string_view pattern) {
  // Greedy match with one backtrack point: the position after the latest "*".
  size_t t = 0;
  size_t p = 0;
  size_t star = std::string_view::npos;
  size_t star_text = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
      ++t;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_text = t;
    } else if (star != std::string_view::npos) {
      // The latest star takes one more character and matching restarts behind it. For "abcbc"
      // against "a*bc" it takes "", then "b", then "bc", which leaves "bc" to match.
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  // The text is used up, so what is left of the pattern must be stars, which can match nothing.
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::optional<URLPattern> URLPattern::Parse(std::string_view text) {
  const size_t separator = text.find(url::kStandardSchemeSeparator);
  if (separator == std::string_view::npos || separator == 0)
    return std::nullopt;
  URLPattern pattern;
  pattern.scheme_ = std::string(text.substr(0, separator));
  // Lets GURL judge the scheme. GURL lowercases schemes, so the comparison also refuses one
  // written in capitals, which could not equal a URL's scheme later.
  const GURL probe(pattern.scheme_ + "://probe/");
  if (!probe.is_valid() || probe.scheme() != pattern.scheme_)
    return std::nullopt;

  const std::string_view rest = text.substr(separator + 3);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos || slash == 0)
    return std::nullopt;
  const std::string_view host = rest.substr(0, slash);
  if (host.find_first_of("*:") != std::string_view::npos)
    return std::nullopt;
  pattern.host_ = std::string(host);
  // GURL reports hosts in lower case, so "NewTab" would otherwise match no URL.
  std::transform(pattern.host_.begin(), pattern.host_.end(), pattern.host_.begin(),
                 [](char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; });
  pattern.path_ = std::string(rest.substr(slash));
  return pattern;
}

bool URLPattern::MatchesURL(const GURL& url) const {
  return url.is_valid() && url.scheme() == scheme_ && url.host() == host_ &&
         MatchGlob(url.PathForRequest(), path_);
}

bool URLPatternSet::MatchesURL(const GURL& url) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const URLPattern& pattern) { return pattern.MatchesURL(url); });
}

}  // namespace extensions
