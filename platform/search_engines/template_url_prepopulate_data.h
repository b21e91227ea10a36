// The platform's built-in search engines for a profile: the engine data the product registers, the
// profile's prepopulated set and the lookups over it.
#ifndef PLATFORM_SEARCH_ENGINES_TEMPLATE_URL_PREPOPULATE_DATA_H_
#define PLATFORM_SEARCH_ENGINES_TEMPLATE_URL_PREPOPULATE_DATA_H_

#include <memory>
#include <span>
#include <vector>

#include "platform/search_engines/prepopulated_engine.h"
#include "platform/search_engines/template_url_data.h"

class PrefService;

namespace search_engines {
class SearchEngineChoiceService;
}

namespace TemplateURLPrepopulateData {

// Profile preferences.
inline constexpr char kSearchProviderOverrides[] = "search_provider_overrides";
inline constexpr char kChoiceScreenRandomShuffleSeed[] =
    "default_search_provider.choice_screen_random_shuffle_seed";
inline constexpr char kChoiceScreenShuffleMilestone[] =
    "default_search_provider.choice_screen_shuffle_milestone";

// The choice screen shows at most this many engines.
inline constexpr size_t kMaxChoiceScreenEngines = 10;

// The engine data the composition root registers in place of the platform's per-country tables.
struct EngineTables {
  // A country's rows, in their order; the same function serves every country.
  std::vector<EngineAndTier> (*engines_for_country)(int country_id) = nullptr;
  // Every known engine, in lookup order.
  std::span<const PrepopulatedEngine* const> all_engines;
  // The engine that the default-search manager falls back to.
  int fallback_engine_id = 0;
};
// Set once at start-up, before any lookup.
void SetEngineTables(const EngineTables& tables);
const EngineTables& GetEngineTables();

// The profile's prepopulated set: the engines in kSearchProviderOverrides when it holds any valid
// one, else the country's. Outside choice-screen countries that is the country's tier-1 rows in
// order; in them, all rows, shuffled by the profile's seed. `prefs` and `choice_service` may be
// null (no overrides, no country, no shuffle).
std::vector<std::unique_ptr<TemplateURLData>> GetPrepopulatedEngines(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service);

// The first engine of the prepopulated set with `prepopulate_id`; when there is none, the set's
// first engine if `use_first_as_fallback`, else null.
std::unique_ptr<TemplateURLData> FindPrepopulatedEngineInternal(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service,
    int prepopulate_id,
    bool use_first_as_fallback);

// The engine with `prepopulate_id` from the override list, else the country's engines, else every
// known engine; the first match wins. Null when no engine has the id.
std::unique_ptr<TemplateURLData> GetPrepopulatedEngine(
    PrefService* prefs,
    search_engines::SearchEngineChoiceService* choice_service,
    int prepopulate_id);

// The engines of every choice-screen country, each engine once, in the order first met.
std::vector<std::unique_ptr<TemplateURLData>> GetAllChoiceScreenCountryEngines();

// Puts `engines` in the profile's fixed random order: a new seed is drawn (and stored with the
// running major version) when none is stored or the stored version differs.
void ShuffleForChoiceScreen(PrefService* prefs,
                            std::vector<std::unique_ptr<TemplateURLData>>* engines);

}  // namespace TemplateURLPrepopulateData

#endif  // PLATFORM_SEARCH_ENGINES_TEMPLATE_URL_PREPOPULATE_DATA_H_
