#include "platform/url/gurl.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "platform/url/url_constants.h"

namespace {

bool IsAsciiAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsAsciiDigit(char c) {
  return c >= '0' && c <= '9';
}

char ToLowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToLowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = ToLowerAscii(c);
  return out;
}

bool IsSchemeChar(char c) {
  return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

}  // namespace

namespace url {
namespace {

std::mutex& SchemesLock() {
  static std::mutex lock;
  return lock;
}

std::vector<std::string>& StandardSchemes() {
  static std::vector<std::string> schemes = {
      kHttpScheme,         kHttpsScheme,     kWsScheme,       kWssScheme,
      kFtpScheme,          kFileScheme,      kChromeUIScheme, kChromeUIUntrustedScheme,
      kChromeSearchScheme, kExtensionScheme, kDevToolsScheme};
  return schemes;
}

}  // namespace

bool IsStandardScheme(std::string_view scheme) {
  const std::string lower = ToLowerAscii(scheme);
  std::lock_guard<std::mutex> hold(SchemesLock());
  const auto& schemes = StandardSchemes();
  return std::find(schemes.begin(), schemes.end(), lower) != schemes.end();
}

bool AddStandardScheme(std::string_view scheme) {
  if (scheme.empty() || !IsAsciiAlpha(scheme[0]) ||
      !std::all_of(scheme.begin(), scheme.end(), IsSchemeChar)) {
    return false;
  }
  const std::string lower = ToLowerAscii(scheme);
  std::lock_guard<std::mutex> hold(SchemesLock());
  auto& schemes = StandardSchemes();
  if (std::find(schemes.begin(), schemes.end(), lower) == schemes.end())
    schemes.push_back(lower);
  return true;
}

int DefaultPortForScheme(std::string_view scheme) {
  if (scheme == kHttpScheme || scheme == kWsScheme)
    return 80;
  if (scheme == kHttpsScheme || scheme == kWssScheme)
    return 443;
  if (scheme == kFtpScheme)
    return 21;
  return -1;
}

}  // namespace url

namespace {

// Which bytes a part escapes besides controls, space and everything above 0x7E.
enum class EscapeSet { kOpaquePath, kPath, kQuery, kRef, kUserInfo };

bool NeedsEscape(unsigned char c, EscapeSet set) {
  if (c < 0x20 || c > 0x7E)
    return true;
  if (set == EscapeSet::kOpaquePath)
    return false;
  if (c == ' ' || c == '"' || c == '<' || c == '>')
    return true;
  switch (set) {
    case EscapeSet::kPath:
      return c == '`' || c == '{' || c == '}';
    case EscapeSet::kRef:
      return c == '`';
    case EscapeSet::kUserInfo:
      return std::string_view("#?`{}/:;=@[\\]^|").find(static_cast<char>(c)) !=
             std::string_view::npos;
    default:
      return false;
  }
}

std::string Escape(std::string_view text, EscapeSet set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (NeedsEscape(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  return out;
}

bool IsDotSegment(std::string_view segment) {
  return segment == "." || (segment.size() == 3 && segment[0] == '%' && segment[1] == '2' &&
                            (segment[2] == 'e' || segment[2] == 'E'));
}

bool IsDoubleDotSegment(std::string_view segment) {
  if (segment.size() < 2 || segment.size() > 6)
    return false;
  const std::string lower = ToLowerAscii(segment);
  return lower == ".." || lower == ".%2e" || lower == "%2e." || lower == "%2e%2e";
}

// `path` starts with '/'.
std::string RemoveDotSegments(std::string_view path) {
  std::vector<std::string_view> out;
  std::string_view rest = path.substr(1);
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view segment = rest.substr(0, slash);
    const bool last = slash == std::string_view::npos;
    if (IsDoubleDotSegment(segment)) {
      if (!out.empty())
        out.pop_back();
      if (last)
        out.push_back({});
    } else if (IsDotSegment(segment)) {
      if (last)
        out.push_back({});
    } else {
      out.push_back(segment);
    }
    if (last)
      break;
    rest = rest.substr(slash + 1);
  }
  std::string result;
  for (const auto& segment : out) {
    result += '/';
    result += segment;
  }
  return result.empty() ? "/" : result;
}

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

bool IsIPv6Char(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == ':' || c == '.';
}

}  // namespace

GURL::GURL(std::string_view input) : input_(input) {
  if (!Parse(input)) {
    const std::string kept = std::move(input_);
    *this = GURL();
    input_ = kept;
  }
}

bool GURL::Parse(std::string_view raw) {
  // Leading and trailing controls and spaces are dropped, tabs and line breaks removed anywhere.
  size_t begin = 0;
  size_t end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20)
    ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20)
    --end;
  std::string text;
  for (char c : raw.substr(begin, end - begin)) {
    if (c != '\t' && c != '\n' && c != '\r')
      text += c;
  }

  const size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || !IsAsciiAlpha(text[0]) ||
      !std::all_of(text.begin(), text.begin() + colon, IsSchemeChar)) {
    return false;
  }
  scheme_ = ToLowerAscii(std::string_view(text).substr(0, colon));

  std::string_view rest = std::string_view(text).substr(colon + 1);
  const size_t ref_start = rest.find('#');
  if (ref_start != std::string_view::npos) {
    has_ref_ = true;
    ref_ = Escape(rest.substr(ref_start + 1), EscapeSet::kRef);
    rest = rest.substr(0, ref_start);
  }
  const size_t query_start = rest.find('?');
  if (query_start != std::string_view::npos) {
    has_query_ = true;
    query_ = Escape(rest.substr(query_start + 1), EscapeSet::kQuery);
    rest = rest.substr(0, query_start);
  }

  const bool standard = url::IsStandardScheme(scheme_);
  if (!standard) {
    path_ = Escape(rest, EscapeSet::kOpaquePath);
  } else {
    // Slashes before the authority are lenient ("http:host", "http:\\host"); a file URL keeps the
    // third slash as the start of its path.
    const size_t max_slashes = scheme_ == url::kFileScheme ? 2 : std::string_view::npos;
    size_t slashes = 0;
    while (slashes < rest.size() && slashes < max_slashes &&
           (rest[slashes] == '/' || rest[slashes] == '\\')) {
      ++slashes;
    }
    rest = rest.substr(slashes);
    const size_t path_start = rest.find_first_of("/\\");
    std::string_view authority = rest.substr(0, path_start);
    std::string path(path_start == std::string_view::npos ? std::string_view()
                                                          : rest.substr(path_start));
    std::replace(path.begin(), path.end(), '\\', '/');

    const size_t at = authority.rfind('@');
    if (at != std::string_view::npos) {
      const std::string_view userinfo = authority.substr(0, at);
      const size_t split = userinfo.find(':');
      username_ = Escape(userinfo.substr(0, split), EscapeSet::kUserInfo);
      if (split != std::string_view::npos)
        password_ = Escape(userinfo.substr(split + 1), EscapeSet::kUserInfo);
      authority = authority.substr(at + 1);
    }

    std::string_view host;
    std::string_view port;
    if (!authority.empty() && authority[0] == '[') {
      const size_t close = authority.find(']');
      if (close == std::string_view::npos)
        return false;
      host = authority.substr(0, close + 1);
      const std::string_view after = authority.substr(close + 1);
      if (!after.empty()) {
        if (after[0] != ':')
          return false;
        port = after.substr(1);
      }
    } else {
      const size_t port_colon = authority.find(':');
      host = authority.substr(0, port_colon);
      if (port_colon != std::string_view::npos)
        port = authority.substr(port_colon + 1);
    }

    const std::string lower_host = ToLowerAscii(host);
    if (!lower_host.empty() && lower_host[0] == '[') {
      const std::string_view inner = std::string_view(lower_host).substr(1, lower_host.size() - 2);
      if (inner.empty() || !std::all_of(inner.begin(), inner.end(), IsIPv6Char))
        return false;
    } else if (!std::all_of(lower_host.begin(), lower_host.end(), IsHostChar)) {
      return false;
    }
    if (lower_host.empty() && scheme_ != url::kFileScheme)
      return false;
    host_ = lower_host;

    if (!port.empty()) {
      if (!std::all_of(port.begin(), port.end(), IsAsciiDigit))
        return false;
      port = port.substr(std::min(port.find_first_not_of('0'), port.size() - 1));
      if (port.size() > 5)
        return false;
      const int number = std::stoi(std::string(port));
      if (number > 65535)
        return false;
      if (number != url::DefaultPortForScheme(scheme_))
        port_ = std::string(port);
    }
    if (scheme_ == url::kFileScheme && !port_.empty())
      return false;

    if (path.empty())
      path = "/";
    path_ = RemoveDotSegments(Escape(path, EscapeSet::kPath));
  }

  spec_ = scheme_ + ":";
  if (standard) {
    spec_ += "//";
    if (!username_.empty() || !password_.empty()) {
      spec_ += username_;
      if (!password_.empty())
        spec_ += ":" + password_;
      spec_ += "@";
    }
    spec_ += host_;
    if (!port_.empty())
      spec_ += ":" + port_;
  }
  spec_ += path_;
  if (has_query_)
    spec_ += "?" + query_;
  if (has_ref_)
    spec_ += "#" + ref_;
  is_valid_ = true;
  return true;
}

int GURL::IntPort() const {
  return port_.empty() ? -1 : std::stoi(port_);
}

int GURL::EffectiveIntPort() const {
  const int port = IntPort();
  return port != -1 ? port : url::DefaultPortForScheme(scheme_);
}

bool GURL::SchemeIs(std::string_view lower_case_scheme) const {
  return is_valid_ && scheme_ == lower_case_scheme;
}

bool GURL::SchemeIsFile() const {
  return SchemeIs(url::kFileScheme);
}

bool GURL::DomainIs(std::string_view lower_case_domain) const {
  std::string_view host = host_;
  if (!host.empty() && host.back() == '.')
    host.remove_suffix(1);
  if (!lower_case_domain.empty() && lower_case_domain.back() == '.')
    lower_case_domain.remove_suffix(1);
  if (!is_valid_ || lower_case_domain.empty() || host.size() < lower_case_domain.size() ||
      !host.ends_with(lower_case_domain)) {
    return false;
  }
  return host.size() == lower_case_domain.size() ||
         host[host.size() - lower_case_domain.size() - 1] == '.';
}

bool GURL::IsStandard() const {
  return is_valid_ && url::IsStandardScheme(scheme_);
}

bool GURL::IsAboutBlank() const {
  return SchemeIs(url::kAboutScheme) && path_ == "blank";
}

std::string GURL::PathForRequest() const {
  return has_query_ ? path_ + "?" + query_ : path_;
}

std::ostream& operator<<(std::ostream& out, const GURL& url) {
  return out << url.possibly_invalid_spec();
}

namespace url {
namespace {

unsigned long long NextOpaqueNonce() {
  static std::atomic<unsigned long long> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Origin::Origin() : nonce_(NextOpaqueNonce()) {}

Origin Origin::Create(const GURL& url) {
  Origin origin;
  if (!url.IsStandard() || url.SchemeIsFile())
    return origin;
  origin.opaque_ = false;
  origin.nonce_ = 0;
  origin.scheme_ = url.scheme();
  origin.host_ = url.host();
  origin.port_ = url.EffectiveIntPort();
  return origin;
}

std::string Origin::Serialize() const {
  if (opaque_)
    return "null";
  std::string text = scheme_ + kStandardSchemeSeparator + host_;
  if (port_ != -1 && port_ != DefaultPortForScheme(scheme_))
    text += ":" + std::to_string(port_);
  return text;
}

bool Origin::IsSameOriginWith(const Origin& other) const {
  if (opaque_ || other.opaque_)
    return opaque_ == other.opaque_ && nonce_ == other.nonce_;
  return scheme_ == other.scheme_ && host_ == other.host_ && port_ == other.port_;
}

bool Origin::IsSameOriginWith(const GURL& url) const {
  return IsSameOriginWith(Origin::Create(url));
}

}  // namespace url
