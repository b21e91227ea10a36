/*
 * Tests the prepopulated set, the lookups by id, the choice-screen shuffle and the default-search
 * manager against a small made-up engine table. The fixture registers that table before each test
 * and clears it afterwards, because the tables are shared by the whole process. Each test works on
 * its own preferences and mostly compares engines by short name, so the names are chosen to show
 * which source an engine came from.
 */
#include "platform/search_engines/template_url_prepopulate_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/base/version_info.h"
#include "platform/prefs/pref_service.h"
#include "platform/search_engines/default_search_manager.h"
#include "platform/search_engines/search_engine_choice_service.h"

namespace TemplateURLPrepopulateData {
namespace {

#define TEST_ENGINE(name, id)                                                               \
  {                                                                                         \
    u"" name, u"" name ".test", "https://" name ".test/i",                                  \
        "https://" name ".test/?q={searchTerms}", "UTF-8", nullptr, SEARCH_ENGINE_OTHER, id \
  }
// kB and kD share id 20 so that a result shows its source: "b" comes from the country rows, "d"
// from the known engines. kHidden is only in the country rows and kOnlyKnown only in kAll.
const PrepopulatedEngine kA = TEST_ENGINE("a", 10), kB = TEST_ENGINE("b", 20),
                         kC = TEST_ENGINE("c", 30), kD = TEST_ENGINE("d", 20),
                         kHidden = TEST_ENGINE("hidden", 40), kOnlyKnown = TEST_ENGINE("known", 50);
#undef TEST_ENGINE

// The country is ignored, so every country has the same rows. The tier-2 row sits between two
// tier-1 rows, so the tests also see that filtering keeps the order of the rest.
std::vector<EngineAndTier> CountryRows(int) {
  return {{1, &kA}, {1, &kB}, {2, &kHidden}, {1, &kC}};
}
const PrepopulatedEngine* const kAll[] = {&kD, &kOnlyKnown, &kB, &kA};

class PrepopulateDataTest : public testing::Test {
 protected:
  // Fallback id 20 is the second row, not the first, so finding it by id can be told apart from
  // falling back to the first engine. kAll has static storage, as the registered span needs.
  void SetUp() override { SetEngineTables({&CountryRows, kAll, /*fallback_engine_id=*/20}); }
  void TearDown() override { SetEngineTables({}); }

  static std::vector<std::u16string> Names(
      const std::vector<std::unique_ptr<TemplateURLData>>& engines) {
    std::vector<std::u16string> names;
    for (const auto& engine : engines)
      names.push_back(engine->short_name);
    return names;
  }
  // Holds just the required texts and the id, so removing or changing one key is enough to make
  // the entry invalid.
  static nlohmann::json Override(const char* name, int id) {
    return {{"name", name},
            {"keyword", std::string(name) + ".k"},
            {"search_url", "https://o.test/?q={searchTerms}"},
            {"id", id}};
  }
};

TEST_F(PrepopulateDataTest, CountrySetTakesTierOneRowsInOrder) {
  // The US is not a choice-screen country, so the tier-2 row must be missing.
  search_engines::SearchEngineChoiceService us(search_engines::CountryCharsToCountryID('U', 'S'));
  PrefService prefs;
  EXPECT_EQ(Names(GetPrepopulatedEngines(&prefs, &us)),
            (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // A null service means an unknown country without a choice screen, which again leaves the tier-1
  // rows.
  EXPECT_EQ(Names(GetPrepopulatedEngines(nullptr, nullptr)),
            (std::vector<std::u16string>{u"a", u"b", u"c"}));
  // Outside the choice screen nothing is stored.
  EXPECT_EQ(prefs.GetUserValue(kChoiceScreenRandomShuffleSeed), nullptr);
}

TEST_F(PrepopulateDataTest, ValidOverridesReplaceTheCountrySet) {
  PrefService prefs;
  nlohmann::json broken = Override("broken", 1);
  broken.erase("search_url");
  nlohmann::json bad_id = Override("bad id", 1);
  // The id is now a text rather than an integer, which rejects the entry just as the missing
  // address rejects the other one.
  bad_id["id"] = "1";
  prefs.SetValue(kSearchProviderOverrides, nlohmann::json::array({broken, bad_id}));
  // Nothing usable: the country set stays.
  EXPECT_EQ(GetPrepopulatedEngines(&prefs, nullptr).size(), 3u);

  // The broken entry is dropped without taking the two valid ones with it.
  prefs.SetValue(kSearchProviderOverrides,
                 nlohmann::json::array({broken, Override("x", 5), Override("y", 20)}));
  EXPECT_EQ(Names(GetPrepopulatedEngines(&prefs, nullptr)),
            (std::vector<std::u16string>{u"x", u"y"}));
}

TEST_F(PrepopulateDataTest, FindAndLookUpById) {
  PrefService prefs;
  // The two results differ where the searches do. With only "x" (id 5) overridden and id 20
  // wanted, the set lookup finds no match and returns its first engine, "x", while the wider
  // lookup goes on to the country's "b". Id 40 is found by neither: its row is tier 2 and it is
  // not among the known engines.
  struct Case {
    const char* name;
    nlohmann::json overrides;
    int id;
    bool first_as_fallback;
    const char16_t* found;      // FindPrepopulatedEngineInternal; null for none
    const char16_t* looked_up;  // GetPrepopulatedEngine; null for none
  } cases[] = {
      {"country set", nullptr, 20, false, u"b", u"b"},
      {"absent, first as fallback", nullptr, 99, true, u"a", nullptr},
      {"absent", nullptr, 99, false, nullptr, nullptr},
      // Not in the set: the lookup goes on to every known engine, where "d" comes first.
      {"known engines", nullptr, 50, false, nullptr, u"known"},
      {"lower tier", nullptr, 40, false, nullptr, nullptr},
      {"override first", nlohmann::json::array({Override("y", 20)}), 20, false, u"y", u"y"},
      {"override without id", nlohmann::json::array({Override("x", 5)}), 20, true, u"x", u"b"},
  };
  for (const Case& c : cases) {
    // The preferences are shared by all rows, so each row must overwrite the list. A JSON null is
    // not an array and therefore counts as no overrides.
    prefs.SetValue(kSearchProviderOverrides, c.overrides);
    std::unique_ptr<TemplateURLData> found =
        FindPrepopulatedEngineInternal(&prefs, nullptr, c.id, c.first_as_fallback);
    std::unique_ptr<TemplateURLData> looked_up = GetPrepopulatedEngine(&prefs, nullptr, c.id);
    // A missing engine becomes "(none)" on both sides, so an unexpected null fails the comparison
    // instead of being dereferenced.
    EXPECT_EQ(found ? found->short_name : u"(none)", c.found ? c.found : u"(none)") << c.name;
    EXPECT_EQ(looked_up ? looked_up->short_name : u"(none)", c.looked_up ? c.looked_up : u"(none)")
        << c.name;
  }
}

TEST_F(PrepopulateDataTest, ChoiceScreenOrderIsKeptUntilTheMilestoneChanges) {
  search_engines::SearchEngineChoiceService france(
      search_engines::CountryCharsToCountryID('F', 'R'));
  ASSERT_TRUE(france.IsChoiceScreenEnabled());
  PrefService prefs;
  const std::vector<std::u16string> first = Names(GetPrepopulatedEngines(&prefs, &france));
  // Every row, lower tiers too.
  std::vector<std::u16string> sorted = first;
  // Sorting removes the random order, so this checks only which engines are present. Four rows are
  // below the limit of ten, so none is cut.
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::u16string>{u"a", u"b", u"c", u"hidden"}));
  const int64_t seed = prefs.GetInt64(kChoiceScreenRandomShuffleSeed);
  EXPECT_NE(seed, 0);
  EXPECT_EQ(prefs.GetInteger(kChoiceScreenShuffleMilestone), version_info::GetMajorVersionNumber());
  // Repeated calls must reuse the stored seed, not draw another.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Names(GetPrepopulatedEngines(&prefs, &france)), first);

  // A seed stored by another major version is renewed.
  prefs.SetInteger(kChoiceScreenShuffleMilestone, version_info::GetMajorVersionNumber() - 1);
  // Called only for its side effect of storing a new seed. The new one could equal the old only by
  // a chance of about one in 2^63.
  GetPrepopulatedEngines(&prefs, &france);
  EXPECT_NE(prefs.GetInt64(kChoiceScreenRandomShuffleSeed), seed);
  EXPECT_EQ(prefs.GetInteger(kChoiceScreenShuffleMilestone), version_info::GetMajorVersionNumber());

  // The order follows the seed alone.
  PrefService other;
  // The milestone has to be stored along with the seed, or the first call would replace the seed
  // and the order would differ.
  other.SetInt64(kChoiceScreenRandomShuffleSeed, seed);
  other.SetInteger(kChoiceScreenShuffleMilestone, version_info::GetMajorVersionNumber());
  EXPECT_EQ(Names(GetPrepopulatedEngines(&other, &france)), first);
}

TEST_F(PrepopulateDataTest, ChoiceScreenUnionHoldsEachEngineOnce) {
  // All the countries return the same four rows, so each engine would appear thirty times without
  // the check by id. The tier-2 engine is included and the table order is kept.
  EXPECT_EQ(Names(GetAllChoiceScreenCountryEngines()),
            (std::vector<std::u16string>{u"a", u"b", u"hidden", u"c"}));
}

TEST_F(PrepopulateDataTest, ManagerFallsBackAndFollowsTheOverrides) {
  PrefService prefs;
  int notified = 0;
  DefaultSearchEngineManager manager(&prefs, nullptr, [&] { ++notified; });
  DefaultSearchEngineManager::Source source;
  ASSERT_NE(manager.GetDefaultSearchEngine(&source), nullptr);
  EXPECT_EQ(manager.GetDefaultSearchEngine(&source)->short_name, u"b");
  EXPECT_EQ(source, DefaultSearchEngineManager::FROM_FALLBACK);
  // Loading in the constructor does not count as a change, so the callback has not run yet.
  EXPECT_EQ(notified, 0);

  prefs.SetValue(kSearchProviderOverrides, nlohmann::json::array({Override("x", 5)}));
  // No override has the fallback id 20, so the first entry is taken. The reload happens within
  // SetValue.
  EXPECT_EQ(manager.GetFallbackSearchEngine()->short_name, u"x");
  EXPECT_EQ(notified, 1);
  prefs.SetValue(kSearchProviderOverrides,
                 nlohmann::json::array({Override("x", 5), Override("y", 20)}));
  // "y" has id 20 and so wins over "x", although "x" comes first.
  EXPECT_EQ(manager.GetFallbackSearchEngine()->short_name, u"y");

  // The user's choice wins over the fallback, which stays as it was.
  prefs.SetValue(DefaultSearchEngineManager::kDefaultSearchProviderDataPrefName, Override("u", 7));
  EXPECT_EQ(manager.GetDefaultSearchEngine(&source)->short_name, u"u");
  EXPECT_EQ(source, DefaultSearchEngineManager::FROM_USER);
  EXPECT_EQ(manager.GetFallbackSearchEngine()->short_name, u"y");
  // Two override changes and one user choice make three calls: an override change reloads both
  // engines but notifies once.
  EXPECT_EQ(notified, 3);

  // Without preferences the manager still finds the fallback in the country rows, and a null
  // `source` is accepted.
  DefaultSearchEngineManager without_prefs(nullptr, nullptr, nullptr);
  EXPECT_EQ(without_prefs.GetDefaultSearchEngine(nullptr)->short_name, u"b");
}

}  // namespace
}  // namespace TemplateURLPrepopulateData
