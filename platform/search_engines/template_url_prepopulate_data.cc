/*
 * Assembles the built-in engines a profile is offered and looks engines up by id. The registered
 * tables are shared by the whole process and must be set first, since without a country function
 * the country set is empty. Valid override entries replace the country set; otherwise the
 * country's rows are filtered by tier or, for the choice screen, cut and shuffled. Each call
 * builds new objects, which the caller owns.
 */
#include "platform/search_engines/template_url_prepopulate_data.h"

#include <random>
#include <set>

#include "platform/base/version_info.h"
#include "platform/prefs/pref_service.h"
#include "platform/search_engines/search_engine_choice_service.h"

namespace TemplateURLPrepopulateData {
namespace {

EngineTables& Tables() {
  static EngineTables tables;
  return tables;
}

std::vector<std::unique_ptr<TemplateURLData>> OverrideEngines(const PrefService* prefs) {
  std::vector<std::unique_ptr<TemplateURLData>> engines;
  const nlohmann::json* list = prefs ? prefs->GetUserValue(kSearchProviderOverrides) : nullptr;
  if (!list || !list->is_array())
    return engines;
  // Bad entries are skipped one by one. If none is valid the result is empty, which
  // GetPrepopulatedEngines treats as having no overrides.
  for (const nlohmann::json& entry : *list) {
    if (std::unique_ptr<TemplateURLData> data = TemplateURLDataFromDictionary(entry))
      engines.push_back(std::move(data));
  }
  return engines;
}

std::vector<std::unique_ptr<TemplateURLData>> CountryEngines(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service) {
  std::vector<std::unique_ptr<TemplateURLData>> engines;
  if (!Tables().engines_for_country)
    return engines;
  const int country_id =
      choice_service ? choice_service->GetCountryId() : search_engines::kCountryIdUnknown;
  const bool choice_screen = choice_service && choice_service->IsChoiceScreenEnabled();
  for (const EngineAndTier& row : Tables().engines_for_country(country_id)) {
    if (choice_screen || row.tier == kTopEnginesTier)
      engines.push_back(TemplateURLDataFromPrepopulatedEngine(*row.engine));
  }
  if (choice_screen && prefs) {
    // The cut comes before the shuffle, so the table's order decides which engines are shown and
    // the seed only where they stand. With twelve rows, the last two never appear. Without prefs
    // there is neither cut nor shuffle.
    if (engines.size() > kMaxChoiceScreenEngines)
      engines.resize(kMaxChoiceScreenEngines);
    ShuffleForChoiceScreen(prefs, &engines);
  }
  return engines;
}

// A hit moves the engine out and leaves a null in its slot, so the vector must not be searched
// again afterwards. A miss leaves it untouched.
std::unique_ptr<TemplateURLData> TakeById(std::vector<std::unique_ptr<TemplateURLData>>& engines,
                                          int prepopulate_id) {
  for (std::unique_ptr<TemplateURLData>& engine : engines) {
    if (engine->prepopulate_id == prepopulate_id)
      return std::move(engine);
  }
  return nullptr;
}

}  // namespace

// The struct is copied, but its span still points at the caller's array, which must outlive every
// lookup.
void SetEngineTables(const EngineTables& tables) {
  Tables() = tables;
}

const EngineTables& GetEngineTables() {
  return Tables();
}

std::vector<std::unique_ptr<TemplateURLData>> GetPrepopulatedEngines(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service) {
  std::vector<std::unique_ptr<TemplateURLData>> overrides = OverrideEngines(prefs);
  if (!overrides.empty())
    return overrides;
  return CountryEngines(prefs, choice_service);
}

std::unique_ptr<TemplateURLData> FindPrepopulatedEngineInternal(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service,
    int prepopulate_id,
    bool use_first_as_fallback) {
  std::vector<std::unique_ptr<TemplateURLData>> engines =
      GetPrepopulatedEngines(prefs, choice_service);
  if (std::unique_ptr<TemplateURLData> found = TakeById(engines, prepopulate_id))
    return found;
  if (use_first_as_fallback && !engines.empty())
    return std::move(engines.front());
  return nullptr;
}

std::unique_ptr<TemplateURLData> GetPrepopulatedEngine(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service,
    int prepopulate_id) {
  // Unlike in GetPrepopulatedEngines, overrides do not hide the other sources here. With a single
  // override of id 5, a request for id 20 still goes on to the country's engines and then to all
  // known ones.
  std::vector<std::unique_ptr<TemplateURLData>> overrides = OverrideEngines(prefs);
  if (std::unique_ptr<TemplateURLData> found = TakeById(overrides, prepopulate_id))
    return found;
  std::vector<std::unique_ptr<TemplateURLData>> country = CountryEngines(prefs, choice_service);
  if (std::unique_ptr<TemplateURLData> found = TakeById(country, prepopulate_id))
    return found;
  for (const PrepopulatedEngine* engine : Tables().all_engines) {
    if (engine->id == prepopulate_id)
      return TemplateURLDataFromPrepopulatedEngine(*engine);
  }
  return nullptr;
}

std::vector<std::unique_ptr<TemplateURLData>> GetAllChoiceScreenCountryEngines() {
  std::vector<std::unique_ptr<TemplateURLData>> engines;
  if (!Tables().engines_for_country)
    return engines;
  std::set<int> seen;
  for (int country_id : search_engines::ChoiceScreenCountryIds()) {
    for (const EngineAndTier& row : Tables().engines_for_country(country_id)) {
      // insert() reports false for an id already met, so the first row with an id wins. Tiers and
      // the choice-screen limit play no part here.
      if (seen.insert(row.engine->id).second)
        engines.push_back(TemplateURLDataFromPrepopulatedEngine(*row.engine));
    }
  }
  return engines;
}

void ShuffleForChoiceScreen(PrefService* prefs,
                            std::vector<std::unique_ptr<TemplateURLData>>* engines) {
  const int milestone = version_info::GetMajorVersionNumber();
  int64_t seed = prefs->GetInt64(kChoiceScreenRandomShuffleSeed);
  // Zero means that no seed is stored, which is why the draw below starts at 1. Seed and milestone
  // are written together; a seed without the current milestone would be replaced on the next call.
  if (seed == 0 || prefs->GetInteger(kChoiceScreenShuffleMilestone) != milestone) {
    std::random_device source;
    std::uniform_int_distribution<int64_t> draw(1, INT64_MAX);
    seed = draw(source);
    prefs->SetInt64(kChoiceScreenRandomShuffleSeed, seed);
    prefs->SetInteger(kChoiceScreenShuffleMilestone, milestone);
  }
  // Fisher-Yates with our own index draw, so the order depends on the seed alone.
  std::mt19937_64 generator(static_cast<uint64_t>(seed));
  // For a, b, c and draws 7 and 4: 7 % 3 = 1 swaps c with b, giving a, c, b; then 4 % 2 = 0 swaps
  // c with a, giving c, a, b. Lists of zero or one engine are left alone. The same seed repeats an
  // order only for the same input list, so a changed table can change it.
  for (size_t i = engines->size(); i > 1; --i)
    std::swap((*engines)[i - 1], (*engines)[generator() % i]);
}

}  // namespace TemplateURLPrepopulateData
