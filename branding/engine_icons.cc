/*
 * Maps search-engine keywords to icon paths through a table that is sorted and checked for
 * duplicates at compile time. EngineIconPath() does the binary search, and the two page-specific
 * functions differ in what they make of a miss: the default favicon or no value.
 */
#include "branding/engine_icons.h"

#include <algorithm>

#include "branding/search_engine_defaults.h"

namespace branding {
namespace {

// Measures up to the first null character, so the text must be null-terminated; the terminator
// stays out of the comparison.
constexpr std::u16string_view View(const auto& text) {
  return std::u16string_view(text.data());
}

constexpr std::array<EngineIcon, 9> SortedIcons() {
  std::array<EngineIcon, 9> icons = {{
      {View(kPresearchKeyword), "chrome://theme/IDR_PRESEARCH_ORG_PNG"},
      {View(kAolKeyword), "chrome://theme/IDR_AOL_COM_PNG"},
      {View(kAskKeyword), "chrome://theme/IDR_ASK_COM_PNG"},
      {u"bing.com", "chrome://theme/IDR_BING_COM_PNG"},
      {u"duckduckgo.com", "chrome://theme/IDR_DUCKDUCKGO_COM_PNG"},
      {u"ecosia.org", "chrome://theme/IDR_ECOSIA_ORG_PNG"},
      {u"google.com", "chrome://theme/IDR_DEFAULT_FAVICON"},
      {View(kInternetArchiveKeyword), "chrome://theme/IDR_WEB_ARCHIVE_ORG_PNG"},
      {u"yahoo.com", "chrome://theme/IDR_YAHOO_COM_PNG"},
  }};
  // Keywords are build settings, so the order is made here rather than written down.
  std::ranges::sort(icons, {}, &EngineIcon::keyword);
  return icons;
}

constexpr char kDefaultFaviconPath[] = "chrome://theme/IDR_DEFAULT_FAVICON";

}  // namespace

constexpr std::array<EngineIcon, 9> kEngineIconPaths = SortedIcons();
// In a sorted table equal keywords are neighbours, so comparing adjacent rows is enough.
static_assert(std::ranges::adjacent_find(kEngineIconPaths, {}, &EngineIcon::keyword) ==
                  kEngineIconPaths.end(),
              "two engines share a keyword");

std::optional<std::string_view> EngineIconPath(std::u16string_view keyword) {
  auto it = std::ranges::lower_bound(kEngineIconPaths, keyword, {}, &EngineIcon::keyword);
  // lower_bound gives the first row not below the keyword: "google.co" stops at "google.com", so
  // equality has to be checked as well.
  if (it == kEngineIconPaths.end() || it->keyword != keyword)
    return std::nullopt;
  return it->icon_path;
}

std::string ChoiceScreenIconPath(std::u16string_view keyword) {
  return std::string(EngineIconPath(keyword).value_or(kDefaultFaviconPath));
}

std::optional<std::string> SettingsPageIconPath(std::u16string_view keyword) {
  std::optional<std::string_view> path = EngineIconPath(keyword);
  if (!path)
    return std::nullopt;
  return std::string(*path) + "@2x";
}

}  // namespace branding
