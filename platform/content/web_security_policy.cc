/*
 * Keeps the scheme registrations in one process-wide list of kind and scheme pairs. The public
 * Register methods each append a pair of their own kind, and the queries read the same list.
 */
#include "platform/content/web_security_policy.h"

#include <algorithm>

namespace blink {
namespace {

std::vector<std::pair<SchemeRegistration, std::string>>& Log() {
  static auto* log = new std::vector<std::pair<SchemeRegistration, std::string>>;
  return *log;
}

void Register(SchemeRegistration kind, std::string_view scheme) {
  // Copies the text, so the caller's view need not outlive the call. A repeated registration is
  // appended again, which shows in Registrations but does not change what IsRegistered answers.
  Log().emplace_back(kind, std::string(scheme));
}

}  // namespace

void WebSecurityPolicy::RegisterSchemeAsDisplayIsolated(std::string_view scheme) {
  Register(SchemeRegistration::kDisplayIsolated, scheme);
}
void WebSecurityPolicy::RegisterSchemeAsNotAllowingJavascriptUrls(std::string_view scheme) {
  Register(SchemeRegistration::kNotAllowingJavascriptUrls, scheme);
}
void WebSecurityPolicy::RegisterSchemeAsWebUI(std::string_view scheme) {
  Register(SchemeRegistration::kWebUI, scheme);
}
void WebSecurityPolicy::RegisterSchemeAsAllowingServiceWorkers(std::string_view scheme) {
  Register(SchemeRegistration::kAllowingServiceWorkers, scheme);
}
void WebSecurityPolicy::RegisterSchemeAsCodeCacheWithHashing(std::string_view scheme) {
  Register(SchemeRegistration::kCodeCacheWithHashing, scheme);
}

bool WebSecurityPolicy::IsRegistered(SchemeRegistration kind, std::string_view scheme) {
  const auto& log = Log();
  // Kind and scheme must both match: chrome registered as kWebUI does not count as
  // kDisplayIsolated. The search is linear over all registrations.
  return std::find(log.begin(), log.end(), std::make_pair(kind, std::string(scheme))) != log.end();
}

std::vector<std::pair<SchemeRegistration, std::string>> WebSecurityPolicy::Registrations() {
  // Returns a copy, so registrations made later do not show up in a result already taken.
  return Log();
}

}  // namespace blink
