// The icons that the search-engine choice screen and the search-engine settings show for the listed
// engines, and the theme images the product adds for them.
#ifndef BRANDING_ENGINE_ICONS_H_
#define BRANDING_ENGINE_ICONS_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace branding {

struct EngineIcon {
  std::u16string_view keyword;
  std::string_view icon_path;
};

// Sorted by the keywords' UTF-16 code units, so Presearch's capitalised keyword comes first.
// Baidu has no row; Google's names the default favicon.
extern const std::array<EngineIcon, 9> kEngineIconPaths;

// Joined to the platform's theme images after its own search-engine icons, in this order.
inline constexpr const char* kSearchEngineThemeImages[] = {
    "IDR_PRESEARCH_ORG_PNG", "IDR_AOL_COM_PNG", "IDR_ASK_COM_PNG", "IDR_WEB_ARCHIVE_ORG_PNG"};

// The icon path of `keyword`, compared unit for unit; nullopt when it has no row.
std::optional<std::string_view> EngineIconPath(std::u16string_view keyword);

// The choice screen's "iconPath": the row's, or the default favicon.
std::string ChoiceScreenIconPath(std::u16string_view keyword);

// The settings page's "iconPath" in choice-screen countries: the row's at high resolution ("@2x"),
// or none.
std::optional<std::string> SettingsPageIconPath(std::u16string_view keyword);

}  // namespace branding

#endif  // BRANDING_ENGINE_ICONS_H_
