/*
 * Both checks ask one replaceable predicate whether a URL is a kill page; until SetKillPageTest
 * supplies it, no URL counts as one.
 */
#include "platform/browser/kill_page_check.h"

namespace chrome {
namespace {

bool (*g_kill_page_test)(const GURL&) = nullptr;

bool IsKillPage(const GURL& url) {
  return g_kill_page_test && g_kill_page_test(url);
}

}  // namespace

void SetKillPageTest(bool (*test)(const GURL& url)) {
  g_kill_page_test = test;
}

std::optional<std::string> CheckTabNavigationUrl(const GURL& url) {
  if (IsKillPage(url))
    return std::string(kTabsNotAllowedError);
  return std::nullopt;
}

bool IsValidStartupPage(const GURL& url) {
  // Validity comes first, so an invalid URL is refused without calling the predicate.
  return url.is_valid() && !IsKillPage(url);
}

}  // namespace chrome
