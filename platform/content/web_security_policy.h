// The renderer's security policy for schemes: what a scheme's pages may do and what may reach them.
#ifndef PLATFORM_CONTENT_WEB_SECURITY_POLICY_H_
#define PLATFORM_CONTENT_WEB_SECURITY_POLICY_H_

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace blink {

enum class SchemeRegistration {
  kDisplayIsolated,            // other schemes' pages may not display or navigate to it
  kNotAllowingJavascriptUrls,  // its pages may not run javascript: URLs
  kWebUI,
  kAllowingServiceWorkers,
  kCodeCacheWithHashing,
};

// Process-wide; registrations only add. The renderer makes them once at start, on its main thread.
class WebSecurityPolicy {
 public:
  static void RegisterSchemeAsDisplayIsolated(std::string_view scheme);
  static void RegisterSchemeAsNotAllowingJavascriptUrls(std::string_view scheme);
  static void RegisterSchemeAsWebUI(std::string_view scheme);
  static void RegisterSchemeAsAllowingServiceWorkers(std::string_view scheme);
  static void RegisterSchemeAsCodeCacheWithHashing(std::string_view scheme);

  static bool IsRegistered(SchemeRegistration kind, std::string_view scheme);
  // Every registration in the order it was made.
  static std::vector<std::pair<SchemeRegistration, std::string>> Registrations();
};

}  // namespace blink

#endif  // PLATFORM_CONTENT_WEB_SECURITY_POLICY_H_
