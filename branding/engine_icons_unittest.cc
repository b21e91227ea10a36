/*
 * Tests the icon lookup in three ways: the paths given for single keywords, the table's agreement
 * with the list of offered engines, and whether the theme source serves the resulting paths. The
 * last test registers the product's images with the theme source, which is state outside the test,
 * and clears them again at its end.
 */
#include "branding/engine_icons.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "branding/search_engine_defaults.h"
#include "platform/ui/theme_resources.h"

namespace branding {
namespace {

constexpr char kDefaultFavicon[] = "chrome://theme/IDR_DEFAULT_FAVICON";

std::u16string Keyword(const PrepopulatedEngine& engine) {
  return engine.keyword;
}

TEST(EngineIconsTest, ChoiceScreenAndSettingsPaths) {
  // Differs from the real keyword only in its first letter, which shows that the lookup does not
  // fold case.
  std::u16string changed_case = Keyword(presearch);
  changed_case[0] = u'p';
  const struct {
    std::u16string keyword;
    const char* choice_screen;
    const char* settings;  // null for none
  } cases[] = {
      {Keyword(presearch), "chrome://theme/IDR_PRESEARCH_ORG_PNG",
       "chrome://theme/IDR_PRESEARCH_ORG_PNG@2x"},
      {Keyword(aol), "chrome://theme/IDR_AOL_COM_PNG", "chrome://theme/IDR_AOL_COM_PNG@2x"},
      {Keyword(ask), "chrome://theme/IDR_ASK_COM_PNG", "chrome://theme/IDR_ASK_COM_PNG@2x"},
      {Keyword(internet_archive), "chrome://theme/IDR_WEB_ARCHIVE_ORG_PNG",
       "chrome://theme/IDR_WEB_ARCHIVE_ORG_PNG@2x"},
      {u"bing.com", "chrome://theme/IDR_BING_COM_PNG", "chrome://theme/IDR_BING_COM_PNG@2x"},
      {u"yahoo.com", "chrome://theme/IDR_YAHOO_COM_PNG", "chrome://theme/IDR_YAHOO_COM_PNG@2x"},
      // Google's row names the default favicon; Baidu has none.
      {u"google.com", kDefaultFavicon, "chrome://theme/IDR_DEFAULT_FAVICON@2x"},
      {u"baidu.com", kDefaultFavicon, nullptr},
      // Exact comparison: a keyword in other letter case, or with more text, has no row.
      {changed_case, kDefaultFavicon, nullptr},
      {u"GOOGLE.COM", kDefaultFavicon, nullptr},
      {u"google.co", kDefaultFavicon, nullptr},
      {u"google.comm", kDefaultFavicon, nullptr},
      {u"", kDefaultFavicon, nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChoiceScreenIconPath(c.keyword), c.choice_screen) << c.choice_screen;
    // The null check comes first because a std::string cannot be built from a null pointer.
    EXPECT_EQ(SettingsPageIconPath(c.keyword),
              c.settings ? std::optional<std::string>(c.settings) : std::nullopt)
        << c.choice_screen;
  }
}

TEST(EngineIconsTest, MapIsSortedAndCoversTheOfferedEngines) {
  // The lookup is a binary search, so an unsorted table could miss rows that are there.
  EXPECT_TRUE(std::ranges::is_sorted(kEngineIconPaths, {}, &EngineIcon::keyword));
  EXPECT_EQ(kEngineIconPaths.front().keyword, Keyword(presearch));
  // Every offered engine but Baidu has a row, and every row is an offered engine's.
  size_t with_row = 0;
  for (const EngineAndTier& row : kFixedEngineList) {
    const bool has_row = EngineIconPath(row.engine->keyword).has_value();
    // Id 21 is Baidu's, the one offered engine without a row.
    EXPECT_EQ(has_row, row.engine->id != 21) << row.engine->id;
    with_row += has_row;
  }
  // Keywords in the table are unique, so equal counts mean that no row is left without an offered
  // engine. This holds as long as the offered engines do not share keywords themselves.
  EXPECT_EQ(with_row, kEngineIconPaths.size());
}

TEST(EngineIconsTest, ThemeSourceServesEveryIconAfterThePlatformsOwn) {
  // Must come before the list is read, since the product's images are part of it only once
  // registered.
  ui::SetProductThemeImageResources(kSearchEngineThemeImages);
  const std::vector<std::string> images = ui::ThemeImageResources();
  // The product's four come last, in order, right after the platform's search-engine icons.
  ASSERT_GE(images.size(), 5u);
  EXPECT_EQ(std::vector<std::string>(images.end() - 4, images.end()),
            (std::vector<std::string>{"IDR_PRESEARCH_ORG_PNG", "IDR_AOL_COM_PNG", "IDR_ASK_COM_PNG",
                                      "IDR_WEB_ARCHIVE_ORG_PNG"}));
  // Fifth from the end, just before the product's four: the last of the platform's own icons.
  EXPECT_EQ(images[images.size() - 5], "IDR_YAHOO_COM_PNG");
  for (const EngineAndTier& row : kFixedEngineList) {
    EXPECT_TRUE(ui::ThemeSourceServes(ChoiceScreenIconPath(row.engine->keyword)));
    // An engine without a row has no settings icon to serve, but its choice-screen icon is still
    // checked above, as the default favicon.
    if (std::optional<std::string> settings = SettingsPageIconPath(row.engine->keyword)) {
      EXPECT_TRUE(ui::ThemeSourceServes(*settings)) << *settings;
    }
  }
  // With the registration cleared the same image is no longer served, so the successes above came
  // from it and not from the platform's list.
  ui::SetProductThemeImageResources({});
  EXPECT_FALSE(ui::ThemeSourceServes("chrome://theme/IDR_PRESEARCH_ORG_PNG"));
}

}  // namespace
}  // namespace branding
