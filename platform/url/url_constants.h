// Scheme names and fixed addresses that URL users compare against.
#ifndef PLATFORM_URL_URL_CONSTANTS_H_
#define PLATFORM_URL_URL_CONSTANTS_H_

namespace url {

inline constexpr char kAboutScheme[] = "about";
inline constexpr char kAboutBlankURL[] = "about:blank";
inline constexpr char kDataScheme[] = "data";
inline constexpr char kFileScheme[] = "file";
inline constexpr char kFtpScheme[] = "ftp";
inline constexpr char kHttpScheme[] = "http";
inline constexpr char kHttpsScheme[] = "https";
inline constexpr char kJavaScriptScheme[] = "javascript";
inline constexpr char kWsScheme[] = "ws";
inline constexpr char kWssScheme[] = "wss";

// The browser's own schemes: internal pages, extension resources and the search pages.
inline constexpr char kChromeUIScheme[] = "chrome";
inline constexpr char kChromeUIUntrustedScheme[] = "chrome-untrusted";
inline constexpr char kChromeSearchScheme[] = "chrome-search";
inline constexpr char kExtensionScheme[] = "chrome-extension";
inline constexpr char kDevToolsScheme[] = "devtools";

inline constexpr char kStandardSchemeSeparator[] = "://";

}  // namespace url

#endif  // PLATFORM_URL_URL_CONSTANTS_H_
