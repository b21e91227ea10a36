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
      p = star + 1;
      t = ++star_text;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*')
    ++p;
  return p == pattern.size();
}

std::optional<URLPattern> URLPattern::Parse(std::string_view text) {
  URLPattern pattern;
  pattern.text_ = std::string(text);
  if (text == "<all_urls>") {
    pattern.match_all_urls_ = true;
    return pattern;
  }
  const size_t separator = text.find(url::kStandardSchemeSeparator);
  if (separator == std::string_view::npos || separator == 0)
    return std::nullopt;
  pattern.scheme_ = std::string(text.substr(0, separator));
  if (pattern.scheme_ != "*") {
    const GURL probe(pattern.scheme_ + "://probe/");
    if (!probe.is_valid() || probe.scheme() != pattern.scheme_)
      return std::nullopt;
  }
  std::string_view rest = text.substr(separator + 3);
  const size_t slash = rest.find('/');
  if (slash == std::string_view::npos)
    return std::nullopt;
  std::string_view authority = rest.substr(0, slash);
  pattern.path_ = std::string(rest.substr(slash));

  const size_t colon = authority.rfind(':');
  if (colon != std::string_view::npos && authority.find(']') == std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port != "*") {
      if (port.empty() || port.size() > 5 ||
          !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
          std::stoi(std::string(port)) > 65535) {
        return std::nullopt;
      }
    }
    pattern.port_ = std::string(port);
    authority = authority.substr(0, colon);
  }
  if (authority == "*") {
    pattern.match_subdomains_ = true;
  } else {
    if (authority.substr(0, 2) == "*.") {
      pattern.match_subdomains_ = true;
      authority = authority.substr(2);
    }
    if (authority.find('*') != std::string_view::npos)
      return std::nullopt;
    pattern.host_ = std::string(authority);
    std::transform(pattern.host_.begin(), pattern.host_.end(), pattern.host_.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; });
  }
  const bool needs_host = pattern.scheme_ == "*" || (url::IsStandardScheme(pattern.scheme_) &&
                                                     pattern.scheme_ != url::kFileScheme);
  if (needs_host && pattern.host_.empty() && !pattern.match_subdomains_)
    return std::nullopt;
  return pattern;
}

bool URLPattern::MatchesURL(const GURL& url) const {
  if (!url.is_valid())
    return false;
  if (match_all_urls_)
    return true;
  if (scheme_ == "*" ? !url.SchemeIsHTTPOrHTTPS() : url.scheme() != scheme_)
    return false;
  if (!host_.empty() || !match_subdomains_) {
    const std::string& host = url.host();
    const bool exact = host == host_;
    const bool subdomain = match_subdomains_ && host.size() > host_.size() + 1 &&
                           host.compare(host.size() - host_.size(), host_.size(), host_) == 0 &&
                           host[host.size() - host_.size() - 1] == '.';
    if (!exact && !subdomain)
      return false;
  }
  if (port_ != "*" && std::stoi(port_) != url.EffectiveIntPort())
    return false;
  return MatchGlob(url.PathForRequest(), path_);
}

bool URLPatternSet::MatchesURL(const GURL& url) const {
  return std::any_of(patterns_.begin(), patterns_.end(),
                     [&](const URLPattern& pattern) { return pattern.MatchesURL(url); });
}

}  // namespace extensions
