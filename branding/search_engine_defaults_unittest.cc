/*
 * Tests the product's engine tables both directly and through the platform code that uses them.
 * The fixture installs the tables before each test and clears them afterwards, since they are
 * global state. The tests cover the offered list for several countries, the text of each product
 * engine, the choice of the fallback engine under stored overrides, and the order that settles the
 * id two engines share.
 */
#include "branding/search_engine_defaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "platform/base/utf_string_conversions.h"
#include "platform/prefs/pref_service.h"
#include "platform/search_engines/default_search_manager.h"
#include "platform/search_engines/prepopulated_engines.h"
#include "platform/search_engines/search_engine_choice_service.h"
#include "platform/search_engines/template_url_prepopulate_data.h"

namespace branding {
namespace {

namespace platform = TemplateURLPrepopulateData;
namespace settings = velmora::settings;
using search_engines::CountryCharsToCountryID;
using search_engines::SearchEngineChoiceService;

std::string Utf8(std::u16string_view text) {
  return base::UTF16ToUTF8(text);
}

// Reduces engine records to their names in list order, so a whole list can be compared in one
// expectation.
std::vector<std::string> Names(const std::vector<std::unique_ptr<TemplateURLData>>& engines) {
  std::vector<std::string> names;
  for (const auto& engine : engines)
    names.push_back(Utf8(engine->short_name));
  return names;
}

// In the row order of kFixedEngineList; the first test also uses it by index, next to its table of
// ids and types.
const std::vector<std::string> kOfferedNames = {"Google",
                                                "DuckDuckGo",
                                                "Microsoft Bing",
                                                "Yahoo!",
                                                "Ecosia",
                                                "AOL",
                                                "Ask",
                                                "\xE7\x99\xBE\xE5\xBA\xA6" /* Baidu */,
                                                "InternetArchive",
                                                "Presearch"};

class SearchEngineDefaultsTest : public testing::Test {
 protected:
  void SetUp() override {
    // The same three things the lookups depend on: the per-country list, the full list and the
    // fallback id.
    platform::SetEngineTables(
        {&FixedPrepopulatedEngines, kAllPrepopulatedEngines, kFallbackSearchEngineId});
  }
  // Also undoes the table that the last test installs in the middle of its body.
  void TearDown() override { platform::SetEngineTables({}); }

  static nlohmann::json Override(const char* name, int id) {
    return {{"name", name},
            {"keyword", std::string(name) + ".test"},
            {"search_url", "https://" + std::string(name) + ".test/?q={searchTerms}"},
            {"id", id}};
  }
};

// Checks the rows straight from the function first, then what a profile gets from the platform,
// which may be in another order.
TEST_F(SearchEngineDefaultsTest, TenEnginesForEveryCountry) {
  // One id and type pair per row, matched by index with kOfferedNames: {1, 14} belongs to Google
  // and the last, {88, 88}, to Presearch.
  const struct {
    int id;
    int type;
  } expected[] = {{1, 14}, {92, 50}, {3, 7},  {2, 45},  {101, 59},
                  {35, 1}, {4, 2},   {21, 5}, {87, 87}, {88, 88}};
  // Includes the unknown country and a plain 0, because the list must not depend on a valid
  // country code.
  const int countries[] = {search_engines::kCountryIdUnknown, CountryCharsToCountryID('U', 'S'),
                           CountryCharsToCountryID('J', 'P'), CountryCharsToCountryID('C', 'N'),
                           CountryCharsToCountryID('D', 'E'), 0};
  for (int country : countries) {
    const std::vector<EngineAndTier> rows = FixedPrepopulatedEngines(country);
    // An assertion, since the loop below indexes the two ten-entry tables with i.
    ASSERT_EQ(rows.size(), 10u) << country;
    for (size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].tier, platform::kTopEnginesTier);
      EXPECT_EQ(Utf8(rows[i].engine->name), kOfferedNames[i]) << country;
      EXPECT_EQ(rows[i].engine->id, expected[i].id) << kOfferedNames[i];
      EXPECT_EQ(rows[i].engine->type, expected[i].type) << kOfferedNames[i];
    }
  }

  // What a profile is offered: table order outside the choice screen; the same ten, in a profile's
  // own order, inside it.
  for (int country : countries) {
    SearchEngineChoiceService choice(country);
    PrefService prefs;
    std::vector<std::string> names = Names(platform::GetPrepopulatedEngines(&prefs, &choice));
    // Where the choice screen applies, the order belongs to the profile, so both lists are sorted
    // and only their contents are compared. Elsewhere the order itself is checked.
    if (choice.IsChoiceScreenEnabled()) {
      std::vector<std::string> sorted_expected = kOfferedNames;
      std::sort(names.begin(), names.end());
      std::sort(sorted_expected.begin(), sorted_expected.end());
      EXPECT_EQ(names, sorted_expected);
    } else {
      EXPECT_EQ(names, kOfferedNames) << country;
    }
  }
  EXPECT_EQ(Names(platform::GetAllChoiceScreenCountryEngines()), kOfferedNames);
}

// Expected URLs are put together from the same host constants as the definitions. A changed host
// therefore passes, while a changed scheme, path or query fails.
TEST_F(SearchEngineDefaultsTest, ProductEngineDefinitions) {
  const auto https = [](const char* host, const char* rest) {
    return std::string("https://") + host + rest;
  };
  const auto http = [](const char* host, const char* rest) {
    return std::string("http://") + host + rest;
  };
  // The keyword is the domain with its first letter in upper case; the rest must match the
  // constant exactly.
  std::string capitalised = settings::kPresearchDomain;
  capitalised[0] = static_cast<char>(std::toupper(capitalised[0]));
  const struct {
    // A reference, so the exported records themselves are checked.
    const PrepopulatedEngine& engine;
    const char* name;
    std::string keyword, favicon, search, suggest;
  } cases[] = {
      {presearch, "Presearch", capitalised, https(settings::kPresearchWebHost, "/favicon.ico"),
       https(settings::kPresearchDomain, "/extsearch?term={searchTerms}"),
       https(settings::kPresearchApiHost, "/autocomplete?query={searchTerms}")},
      {internet_archive, "InternetArchive", settings::kInternetArchiveWebHost,
       https(settings::kInternetArchiveWebHost, "/_static/images/archive.ico"),
       https(settings::kInternetArchiveWebHost, "/web/*/{searchTerms}"), ""},
      {aol, "AOL", settings::kAolDomain, http(settings::kAolSearchHost, "/favicon.ico"),
       http(settings::kAolSearchHost, "/aol/search?query={searchTerms}"),
       http(settings::kAolAutocompleteHost, "/autocomplete/get?output=json&it=&q={searchTerms}")},
      {ask, "Ask", settings::kAskDomain,
       https(settings::kAskWebHost, "/wp-content/uploads/sites/3/2021/10/ask-favicon.png"),
       https(settings::kAskWebHost, "/web?q={searchTerms}"),
       https(settings::kAskSuggestHost, "/query?q={searchTerms}&li=ff")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Utf8(c.engine.name), c.name);
    EXPECT_EQ(Utf8(c.engine.keyword), c.keyword) << c.name;
    EXPECT_EQ(c.engine.favicon_url, c.favicon) << c.name;
    EXPECT_EQ(c.engine.search_url, c.search) << c.name;
    // The archive has a null suggest URL, which is compared as an empty text; a std::string must
    // not be built from null.
    EXPECT_EQ(c.engine.suggest_url ? c.engine.suggest_url : "", c.suggest) << c.name;
    EXPECT_STREQ(c.engine.encoding, "UTF-8") << c.name;
  }
  // Only Presearch's keyword has an upper-case letter, and only its first.
  EXPECT_NE(Utf8(presearch.keyword), settings::kPresearchDomain);
  // Together with the inequality above, this pins the capital to the first letter.
  EXPECT_EQ(presearch.keyword[0], u'P');
  // Ask's suggestions come from another domain.
  EXPECT_EQ(std::string(settings::kAskSuggestHost).find(settings::kAskDomain), std::string::npos);
}

// The fallback is the override with id 88 if there is one, otherwise the first override, and
// Presearch when the list is missing or empty.
TEST_F(SearchEngineDefaultsTest, FallbackWithAndWithoutOverrides) {
  // With the ids 5 and 6 the first entry is taken. With 5 and 88 the second, "mine", wins because
  // its id matches kFallbackSearchEngineId.
  const struct {
    const char* name;
    nlohmann::json overrides;
    const char* fallback;
  } cases[] = {
      {"none stored", nullptr, "Presearch"},
      {"empty list", nlohmann::json::array(), "Presearch"},
      {"no id 88", nlohmann::json::array({Override("first", 5), Override("second", 6)}), "first"},
      {"an id-88 engine", nlohmann::json::array({Override("first", 5), Override("mine", 88)}),
       "mine"},
  };
  for (const auto& c : cases) {
    PrefService prefs;
    // Stored before the manager is created, so these cases cover the state read at start; changes
    // made later are covered below.
    prefs.SetValue(platform::kSearchProviderOverrides, c.overrides);
    SearchEngineChoiceService choice(search_engines::kCountryIdUnknown);
    DefaultSearchEngineManager manager(&prefs, &choice, nullptr);
    DefaultSearchEngineManager::Source source;
    const TemplateURLData* engine = manager.GetDefaultSearchEngine(&source);
    ASSERT_NE(engine, nullptr) << c.name;
    EXPECT_EQ(Utf8(engine->short_name), c.fallback) << c.name;
    // An engine from the override list still counts as the fallback, not as a user's choice.
    EXPECT_EQ(source, DefaultSearchEngineManager::FROM_FALLBACK);
  }

  // A change of the override list moves the fallback; clearing it brings Presearch back.
  PrefService prefs;
  // The same manager is kept through both changes below, so it has to notice them itself. It also
  // works here without a choice service.
  DefaultSearchEngineManager manager(&prefs, nullptr, nullptr);
  prefs.SetValue(platform::kSearchProviderOverrides, nlohmann::json::array({Override("x", 5)}));
  EXPECT_EQ(Utf8(manager.GetFallbackSearchEngine()->short_name), "x");
  prefs.SetValue(platform::kSearchProviderOverrides, nlohmann::json::array());
  EXPECT_EQ(Utf8(manager.GetFallbackSearchEngine()->short_name), "Presearch");
  // The name alone would not show that the id survived the conversion to TemplateURLData.
  EXPECT_EQ(manager.GetFallbackSearchEngine()->prepopulate_id, 88);
}

// Presearch and 360 both have id 88. The test fixes their positions, shows that no other id
// repeats, and then looks up 88 through the platform.
TEST_F(SearchEngineDefaultsTest, AllEnginesOrderMakesId88Presearch) {
  const auto& all = kAllPrepopulatedEngines;
  // Positions count from 1, as in the table being tested. An id of -1 means that only the name is
  // checked.
  const struct {
    size_t position;
    const char* name;
    int id;
  } placed[] = {{1, "Ask", 4},
                {2, "\xE7\x99\xBE\xE5\xBA\xA6", 21},
                {17, "Petal Search", -1},
                {18, "Presearch", 88},
                {19, "Quendu.com", -1},
                {23, "360", 88},
                {65, "Yep", -1},
                {66, "You.com", -1},
                {67, "Atlas.cz", -1},
                {111, "Zoznam", -1},
                {112, "AOL", 35},
                {113, "InternetArchive", 87}};
  for (const auto& p : placed) {
    EXPECT_EQ(Utf8(all[p.position - 1]->name), p.name) << p.position;
    if (p.id >= 0) {
      EXPECT_EQ(all[p.position - 1]->id, p.id) << p.name;
    }
  }
  // Every engine once; 88 is the one id that two engines share.
  std::set<const PrepopulatedEngine*> engines(all.begin(), all.end());
  // A pointer listed twice would make the set smaller than the array.
  EXPECT_EQ(engines.size(), all.size());
  std::multiset<int> ids;
  for (const PrepopulatedEngine* engine : all)
    ids.insert(engine->id);
  // 113 engines with one shared id give 112 different ids. The loop meets 88 twice, and the count
  // is 2 both times.
  for (int id : ids)
    EXPECT_EQ(ids.count(id), id == 88 ? 2u : 1u) << id;
  // The offered engines are known engines.
  for (const EngineAndTier& row : kFixedEngineList)
    EXPECT_TRUE(engines.count(row.engine)) << Utf8(row.engine->name);

  // The lookup by id, with and without the country set in front of the whole list.
  std::unique_ptr<TemplateURLData> found = platform::GetPrepopulatedEngine(nullptr, nullptr, 88);
  // The per-country list is installed here and holds Presearch but not 360.
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Utf8(found->short_name), "Presearch");
  // Without a country function, the lookup has only the full list to go through. There 88 occurs
  // at positions 18 and 23, so the answer depends on Presearch coming first.
  platform::SetEngineTables({nullptr, kAllPrepopulatedEngines, kFallbackSearchEngineId});
  found = platform::GetPrepopulatedEngine(nullptr, nullptr, 88);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Utf8(found->short_name), "Presearch");
  // Petal Search is not among the ten offered engines, so finding it shows that the lookup reaches
  // the full list.
  EXPECT_EQ(platform::GetPrepopulatedEngine(nullptr, nullptr, 1017)->short_name, u"Petal Search");
}

}  // namespace
}  // namespace branding
