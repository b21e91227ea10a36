// The URL type: an absolute URL parsed once and kept in canonical form.
#ifndef PLATFORM_URL_GURL_H_
#define PLATFORM_URL_GURL_H_

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "platform/url/url_util.h"

// An absolute URL. Parsing lower-cases the scheme and host, drops a default port, makes the path of
// a standard URL start with "/", resolves "." and ".." segments and percent-escapes characters that
// may not appear raw. Input that is not an absolute URL gives an invalid GURL whose parts are all
// empty except the scheme, which is kept (lower case) when the input starts with one.
class GURL {
 public:
  // Parts to replace in ReplaceComponents; parts left unset keep their value.
  class Replacements {
   public:
    void SetSchemeStr(std::string_view scheme) { scheme_ = std::string(scheme); }
    void SetHostStr(std::string_view host) { host_ = std::string(host); }
    void SetPathStr(std::string_view path) { path_ = std::string(path); }
    void SetQueryStr(std::string_view query) { query_ = std::string(query); }
    void ClearQuery() { query_.emplace(std::nullopt); }
    void SetRefStr(std::string_view ref) { ref_ = std::string(ref); }
    void ClearRef() { ref_.emplace(std::nullopt); }

   private:
    friend class GURL;
    std::optional<std::string> scheme_, host_, path_;
    // Set to nullopt to remove the part.
    std::optional<std::optional<std::string>> query_, ref_;
  };

  GURL() = default;
  explicit GURL(std::string_view input);

  bool is_valid() const { return is_valid_; }
  bool is_empty() const { return spec_.empty(); }
  // The canonical text; empty for an invalid URL.
  const std::string& spec() const { return spec_; }
  // The text as it was given, for diagnostics of invalid URLs.
  const std::string& possibly_invalid_spec() const { return is_valid_ ? spec_ : input_; }

  // Parts without their separators ("https", "example.com", "8080", "/a", "q=1", "top").
  const std::string& scheme() const { return scheme_; }
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  const std::string& host() const { return host_; }
  const std::string& port() const { return port_; }
  const std::string& path() const { return path_; }
  const std::string& query() const { return query_; }
  const std::string& ref() const { return ref_; }

  bool has_host() const { return !host_.empty(); }
  bool has_port() const { return !port_.empty(); }
  bool has_query() const { return has_query_; }
  bool has_ref() const { return has_ref_; }

  // The explicit port, or -1 when none is given.
  int IntPort() const;
  // The explicit port, else the scheme's default port, else -1.
  int EffectiveIntPort() const;

  // True when the scheme equals `lower_case_scheme` (which must be lower case); invalid URLs
  // answer by the scheme they kept, and an empty scheme never matches.
  bool SchemeIs(std::string_view lower_case_scheme) const;
  bool SchemeIsFile() const;
  // True when the host equals `lower_case_domain` or ends with "." followed by it. A trailing dot on
  // either side is ignored; an empty domain or an invalid URL never matches.
  bool DomainIs(std::string_view lower_case_domain) const;
  bool IsStandard() const;
  bool IsAboutBlank() const;

  // The path followed by "?query" when there is one, as a request line carries it.
  std::string PathForRequest() const;

  // This URL with the given parts replaced, parsed and canonicalised again under the resulting
  // scheme. An invalid URL, or an invalid result, gives the empty URL. A URL without an authority
  // ignores a host replacement.
  GURL ReplaceComponents(const Replacements& replacements) const;

  friend bool operator==(const GURL& a, const GURL& b) { return a.spec_ == b.spec_; }
  friend bool operator<(const GURL& a, const GURL& b) { return a.spec_ < b.spec_; }

 private:
  bool Parse(std::string_view input);
  bool ParseStandard(std::string_view rest);
  // The text of the parts; `standard` adds the authority.
  std::string Compose(bool standard) const;

  bool is_valid_ = false;
  bool has_query_ = false;
  bool has_ref_ = false;
  std::string input_;
  std::string spec_;
  std::string scheme_;
  std::string username_;
  std::string password_;
  std::string host_;
  std::string port_;
  std::string path_;
  std::string query_;
  std::string ref_;
};

std::ostream& operator<<(std::ostream& out, const GURL& url);

namespace url {

// The security origin of a URL: (scheme, host, port) for standard URLs other than file URLs, and an
// opaque origin, equal to nothing but itself, for everything else.
class Origin {
 public:
  Origin();  // An opaque origin.
  static Origin Create(const GURL& url);

  bool opaque() const { return opaque_; }
  const std::string& scheme() const { return scheme_; }
  const std::string& host() const { return host_; }
  // The effective port (explicit or the scheme's default), -1 when the scheme has none.
  int port() const { return port_; }

  // "scheme://host[:port]" with the port only when it is not the default; "null" when opaque.
  std::string Serialize() const;
  bool IsSameOriginWith(const Origin& other) const;
  bool IsSameOriginWith(const GURL& url) const;

  friend bool operator==(const Origin& a, const Origin& b) { return a.IsSameOriginWith(b); }

 private:
  bool opaque_ = true;
  unsigned long long nonce_ = 0;
  std::string scheme_;
  std::string host_;
  int port_ = -1;
};

}  // namespace url

#endif  // PLATFORM_URL_GURL_H_
