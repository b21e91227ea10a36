/*
 * Parses URL text into canonical parts and derives security origins from them. Parse cleans the
 * input and takes the scheme; a standard scheme then goes through ParseStandard and the URI
 * library, while others are split by hand and keep an opaque path. Both routes end in Compose,
 * which rebuilds the spec from the stored parts, so the parts must be final before it runs.
 * ReplaceComponents goes round the same loop by composing edited parts and parsing the text again.
 * Origin reads only the finished parts of a GURL.
 */
#include "platform/url/gurl.h"

#include <uriparser/Uri.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "platform/base/string_util.h"
#include "platform/url/url_constants.h"

namespace {

// Takes an unsigned char because a negative char would index outside kHex after the shift. 0xE9
// becomes "%E9".
void AppendEscaped(unsigned char c, std::string* out) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *out += '%';
  *out += kHex[c >> 4];
  *out += kHex[c & 0xF];
}

// Escapes what the URI grammar does not allow raw, so that the parser sees a well-formed text:
// a '%' that starts no escape, spaces, controls, bytes above 0x7E and the few excluded marks.
// Brackets stay only where a host may hold them.
std::string EscapeForParser(std::string_view text, bool keep_brackets) {
  static constexpr std::string_view kAllowedMarks = "-._~:/?@!$&'()*+,;=";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    // "%41" passes as it is, while "100%" becomes "100%25" and "%zz" becomes "%25zz". Existing
    // escapes are therefore not escaped twice when a composed URL is parsed again.
    if (c == '%') {
      if (i + 2 < text.size() && base::HexDigitToInt(text[i + 1]) >= 0 &&
          base::HexDigitToInt(text[i + 2]) >= 0)
        out += '%';
      else
        out += "%25";
    } else if (alnum || kAllowedMarks.find(static_cast<char>(c)) != std::string_view::npos ||
               (keep_brackets && (c == '[' || c == ']'))) {
      out += static_cast<char>(c);
    } else {
      AppendEscaped(c, &out);
    }
  }
  return out;
}

// An opaque path ("blank", "text/plain,hi there") keeps everything printable.
std::string EscapeOpaquePath(std::string_view text) {
  std::string out;
  // A '%' is printable and stays as it is here, even when no hex digits follow.
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c > 0x7E)
      AppendEscaped(c, &out);
    else
      out += ch;
  }
  return out;
}

// Expects lower-case text. '%' is not in the set, so a host with escapes such as "ex%61mple.com"
// is refused, not decoded.
bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
         std::string_view("-._~!$&'()*+,;=").find(c) != std::string_view::npos;
}

// The view points into memory that the parsed URI refers to or owns, so it must not outlive that
// URI or its source text.
std::string_view RangeText(const UriTextRangeA& range) {
  return range.first ? std::string_view(range.first, range.afterLast - range.first)
                     : std::string_view();
}

struct UriDeleter {
  void operator()(UriUriA* uri) const {
    uriFreeUriMembersA(uri);
    delete uri;
  }
};

}  // namespace

GURL::GURL(std::string_view input) : input_(input) {
  // A refusal can come after some parts are already set, for example a bad port after the host.
  // Resetting the whole object clears them; the input and the scheme are moved out first so that
  // they survive.
  if (!Parse(input)) {
    std::string kept_input = std::move(input_);
    std::string kept_scheme = std::move(scheme_);
    *this = GURL();
    input_ = std::move(kept_input);
    scheme_ = std::move(kept_scheme);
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

  std::string_view scheme;
  if (!url::ExtractScheme(text, &scheme))
    return false;
  // Stored before the remaining checks, so that a URL refused later still reports its scheme.
  scheme_ = base::ToLowerASCII(scheme);
  std::string_view rest = std::string_view(text).substr(scheme.size() + 1);

  const bool standard = url::IsStandardScheme(scheme_);
  if (standard)
    return ParseStandard(rest);

  // The fragment is cut before the query because a '?' after '#' belongs to the fragment: "x#a?b"
  // has the ref "a?b" and no query. A second '#' in the ref is escaped to "%23".
  const size_t ref_start = rest.find('#');
  if (ref_start != std::string_view::npos) {
    has_ref_ = true;
    ref_ = EscapeForParser(rest.substr(ref_start + 1), false);
    rest = rest.substr(0, ref_start);
  }
  const size_t query_start = rest.find('?');
  if (query_start != std::string_view::npos) {
    has_query_ = true;
    query_ = EscapeForParser(rest.substr(query_start + 1), false);
    rest = rest.substr(0, query_start);
  }
  path_ = EscapeOpaquePath(rest);
  spec_ = Compose(false);
  is_valid_ = true;
  return true;
}

// The authority, path, query and fragment go through the URI parser, which also normalises them
// (case of escapes, unreserved escapes decoded, "." and ".." segments). What the platform adds on
// top stays here: lenient slashes, backslashes as slashes, the host whitelist, default ports and
// the root path.
bool GURL::ParseStandard(std::string_view rest) {
  const size_t ref_start = rest.find('#');
  const std::string_view ref =
      ref_start == std::string_view::npos ? std::string_view() : rest.substr(ref_start + 1);
  rest = rest.substr(0, ref_start);
  const size_t query_start = rest.find('?');
  const std::string_view query =
      query_start == std::string_view::npos ? std::string_view() : rest.substr(query_start + 1);
  std::string before_query(rest.substr(0, query_start));
  // Runs on the part before the query only; a backslash in the query or fragment is escaped to
  // "%5C" instead.
  std::replace(before_query.begin(), before_query.end(), '\\', '/');

  // A file URL keeps the third slash as the start of its path.
  const size_t max_slashes = scheme_ == url::kFileScheme ? 2 : std::string::npos;
  const size_t slashes =
      std::min(before_query.find_first_not_of('/'), std::min(before_query.size(), max_slashes));

  std::string prepared = scheme_ + "://" + EscapeForParser(before_query.substr(slashes), true);
  if (query_start != std::string_view::npos)
    prepared += "?" + EscapeForParser(query, false);
  if (ref_start != std::string_view::npos)
    prepared += "#" + EscapeForParser(ref, false);

  std::unique_ptr<UriUriA, UriDeleter> uri(new UriUriA{});
  const char* error = nullptr;
  if (uriParseSingleUriExA(uri.get(), prepared.data(), prepared.data() + prepared.size(), &error) !=
      URI_SUCCESS) {
    return false;
  }
  if (uri->hostData.ipFuture.first)
    return false;
  const bool ip6 = uri->hostData.ip6 != nullptr;
  // Copied before normalisation, so the whitelist sees the host as it was written, with any
  // escapes still in place.
  const std::string raw_host = base::ToLowerASCII(RangeText(uri->hostText));
  if (!ip6 && !std::all_of(raw_host.begin(), raw_host.end(), IsHostChar))
    return false;
  if (raw_host.empty() && scheme_ != url::kFileScheme)
    return false;
  if (uriNormalizeSyntaxA(uri.get()) != URI_SUCCESS)
    return false;

  // The library's host range leaves out the brackets of an IPv6 address, so they are put back.
  host_ = ip6 ? "[" + raw_host + "]" : raw_host;
  const std::string_view userinfo = RangeText(uri->userInfo);
  const size_t split = userinfo.find(':');
  username_ = std::string(userinfo.substr(0, split));
  if (split != std::string_view::npos)
    password_ = std::string(userinfo.substr(split + 1));

  std::string_view port = RangeText(uri->portText);
  if (!port.empty()) {
    // Leading zeros go but one digit stays: "0080" gives "80" and "000" gives "0". The length is
    // tested before std::stoi, so a long run of digits cannot overflow it.
    port = port.substr(std::min(port.find_first_not_of('0'), port.size() - 1));
    if (port.size() > 5 || std::stoi(std::string(port)) > 65535)
      return false;
    // A default port is left out of port_, so URLs with and without it get the same spec and
    // compare equal.
    if (std::stoi(std::string(port)) != url::DefaultPortForScheme(scheme_))
      port_ = std::string(port);
  }
  if (scheme_ == url::kFileScheme && !port_.empty())
    return false;

  for (const UriPathSegmentA* segment = uri->pathHead; segment; segment = segment->next) {
    path_ += '/';
    path_ += RangeText(segment->text);
  }
  if (path_.empty())
    path_ = "/";
  // Presence is judged by the pointer, not the length, so a URL ending in a bare "?" keeps it.
  has_query_ = uri->query.first != nullptr;
  query_ = std::string(RangeText(uri->query));
  has_ref_ = uri->fragment.first != nullptr;
  ref_ = std::string(RangeText(uri->fragment));

  spec_ = Compose(true);
  is_valid_ = true;
  return true;
}

std::string GURL::Compose(bool standard) const {
  std::string text = scheme_ + ":";
  if (standard) {
    text += "//";
    // "user:@host" is composed as "user@host", since an empty password is not told apart from
    // none.
    if (!username_.empty() || !password_.empty()) {
      text += username_;
      if (!password_.empty())
        text += ":" + password_;
      text += "@";
    }
    text += host_;
    if (!port_.empty())
      text += ":" + port_;
  }
  text += path_;
  if (has_query_)
    text += "?" + query_;
  if (has_ref_)
    text += "#" + ref_;
  return text;
}

GURL GURL::ReplaceComponents(const Replacements& replacements) const {
  if (!is_valid_)
    return GURL();
  GURL parts = *this;
  if (replacements.scheme_)
    parts.scheme_ = *replacements.scheme_;
  if (replacements.host_)
    parts.host_ = *replacements.host_;
  if (replacements.path_)
    parts.path_ = *replacements.path_;
  if (replacements.query_) {
    parts.has_query_ = replacements.query_->has_value();
    parts.query_ = replacements.query_->value_or("");
  }
  if (replacements.ref_) {
    parts.has_ref_ = replacements.ref_->has_value();
    parts.ref_ = replacements.ref_->value_or("");
  }
  // The layout follows this URL's own scheme, since its parts were split that way; the new scheme
  // applies when the text is parsed again.
  const bool standard = IsStandard();
  // Without the slash, the path "a" would join the host "example.com" as "example.coma".
  if (standard && !parts.path_.empty() && parts.path_[0] != '/')
    parts.path_.insert(0, "/");
  GURL result(parts.Compose(standard));
  return result.is_valid() ? result : GURL();
}

// Parsing limits port_ to at most five digits, no greater than 65535, so std::stoi does not throw.
int GURL::IntPort() const {
  return port_.empty() ? -1 : std::stoi(port_);
}

int GURL::EffectiveIntPort() const {
  const int port = IntPort();
  return port != -1 ? port : url::DefaultPortForScheme(scheme_);
}

bool GURL::SchemeIs(std::string_view lower_case_scheme) const {
  return !scheme_.empty() && scheme_ == lower_case_scheme;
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

// The path excludes query and fragment, so "about:blank#x" also counts.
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

// Only uniqueness matters, so relaxed ordering is enough. Counting starts at 1, leaving 0 for
// origins that are not opaque.
unsigned long long NextOpaqueNonce() {
  static std::atomic<unsigned long long> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Origin::Origin() : nonce_(NextOpaqueNonce()) {}

Origin Origin::Create(const GURL& url) {
  Origin origin;
  // IsStandard is false for an invalid URL, so that gives an opaque origin too.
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
  // A copy of an opaque origin keeps its nonce and matches the original; two created separately do
  // not match.
  if (opaque_ || other.opaque_)
    return opaque_ == other.opaque_ && nonce_ == other.nonce_;
  return scheme_ == other.scheme_ && host_ == other.host_ && port_ == other.port_;
}

// For a URL with an opaque origin this is false even if this origin came from the same URL,
// because Create draws a new nonce.
bool Origin::IsSameOriginWith(const GURL& url) const {
  return IsSameOriginWith(Origin::Create(url));
}

}  // namespace url
