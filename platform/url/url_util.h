// The URL library's scheme registry: which schemes have an authority, and the security lists the
// platform keeps beside it.
#ifndef PLATFORM_URL_URL_UTIL_H_
#define PLATFORM_URL_URL_UTIL_H_

#include <string>
#include <string_view>
#include <vector>

namespace url {

// The lists a scheme can join. kStandard holds schemes with an authority ("scheme://host/path");
// every other scheme keeps an opaque path ("about:blank", "data:...").
enum class SchemeList {
  kStandard,
  kReferrer,
  kSecure,
  kLocal,
  kNoAccess,
  kCorsEnabled,
  kCspBypassing,
  kEmptyDocument,
};

// Appends a scheme (lower-case letters, digits, '+', '-', '.', starting with a letter) to a list;
// one already there keeps its place. Call during start-up, before URLs of that scheme are parsed.
// Returns false for a malformed name.
bool AddScheme(SchemeList list, std::string_view scheme);
// The list in the order of its entries. The standard list starts with the built-in schemes.
std::vector<std::string> GetSchemes(SchemeList list);
// Case-insensitive membership.
bool IsSchemeInList(SchemeList list, std::string_view scheme);

// The standard list; its built-in entries are http, https, ws, wss, ftp, file and the browser's
// own schemes.
bool IsStandardScheme(std::string_view scheme);
bool AddStandardScheme(std::string_view scheme);

// The port that a scheme implies when the URL names none, or -1.
int DefaultPortForScheme(std::string_view scheme);

// The scheme of `text` when it starts with one ("VELMORA://x" gives "VELMORA", as typed): a letter,
// then letters, digits, '+', '-' or '.', up to the first ':'. Leading spaces and controls are
// skipped. Returns false when there is none.
bool ExtractScheme(std::string_view text, std::string_view* scheme);

}  // namespace url

#endif  // PLATFORM_URL_URL_UTIL_H_
