#include "platform/ui/theme_resources.h"

#include <algorithm>

namespace ui {
namespace {

constexpr const char* kPlatformImages[] = {
    kDefaultFaviconResource,  "IDR_PRODUCT_LOGO_16", "IDR_PRODUCT_LOGO_32", "IDR_BING_COM_PNG",
    "IDR_DUCKDUCKGO_COM_PNG", "IDR_ECOSIA_ORG_PNG",  "IDR_YAHOO_COM_PNG",
};

std::vector<std::string>& ProductImages() {
  static std::vector<std::string> images;
  return images;
}

}  // namespace

std::vector<std::string> ThemeImageResources() {
  std::vector<std::string> names(std::begin(kPlatformImages), std::end(kPlatformImages));
  names.insert(names.end(), ProductImages().begin(), ProductImages().end());
  return names;
}

void SetProductThemeImageResources(std::span<const char* const> names) {
  // Copies the names and replaces the whole product list, so a second call drops the first one's
  // names.
  ProductImages().assign(names.begin(), names.end());
}

bool ThemeSourceServes(std::string_view url) {
  if (!url.starts_with(kThemeSourceUrlPrefix))
    return false;
  std::string_view name = url.substr(std::string_view(kThemeSourceUrlPrefix).size());
  // Strips one suffix: "IDR_YAHOO_COM_PNG@2x" is looked up as "IDR_YAHOO_COM_PNG", while "@3x"
  // stays part of the name.
  if (name.ends_with("@1x") || name.ends_with("@2x"))
    name.remove_suffix(3);
  const std::vector<std::string> names = ThemeImageResources();
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace ui
