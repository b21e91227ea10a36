// The images the platform's theme source serves as chrome://theme/<resource name>, optionally with
// a scale suffix such as "@2x".
#ifndef PLATFORM_UI_THEME_RESOURCES_H_
#define PLATFORM_UI_THEME_RESOURCES_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

inline constexpr char kThemeSourceUrlPrefix[] = "chrome://theme/";
inline constexpr char kDefaultFaviconResource[] = "IDR_DEFAULT_FAVICON";

// The resource names in pack order: the platform's own images (its search-engine icons last), then
// the product's.
std::vector<std::string> ThemeImageResources();

// Appends the product's images after the platform's. Call once at start-up.
void SetProductThemeImageResources(std::span<const char* const> names);

// True when `url` is chrome://theme/ followed by a known resource name and, optionally, "@1x" or
// "@2x".
bool ThemeSourceServes(std::string_view url);

}  // namespace ui

#endif  // PLATFORM_UI_THEME_RESOURCES_H_
