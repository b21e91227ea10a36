/*
 * Decides whether a profile's country gets the search-engine choice screen. The country must be in
 * a fixed list of packed ids and the feature must be on, so switching the feature off disables the
 * screen for every country.
 */
#include "platform/search_engines/search_engine_choice_service.h"

#include <algorithm>

namespace search_engines {

const base::Feature kSearchEngineChoiceScreen{"SearchEngineChoiceScreen",
                                              base::FEATURE_ENABLED_BY_DEFAULT};

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<int>& ChoiceScreenCountryIds() {
  // The European Economic Area.
  static const std::vector<int> ids = [] {
    const char* const codes[] = {"AT", "BE", "BG", "CY", "CZ", "DE", "DK", "EE", "ES", "FI",
                                 "FR", "GR", "HR", "HU", "IE", "IS", "IT", "LI", "LT", "LU",
                                 "LV", "MT", "NL", "NO", "PL", "PT", "RO", "SE", "SI", "SK"};
    std::vector<int> list;
    // "AT" becomes 65 * 256 + 84 = 16724. No code packs to kCountryIdUnknown, so an unknown
    // country never matches.
    for (const char* code : codes)
      list.push_back(CountryCharsToCountryID(code[0], code[1]));
    return list;
  }();
  return ids;
}

bool IsChoiceScreenCountry(int country_id) {
  const std::vector<int>& ids = ChoiceScreenCountryIds();
  return std::find(ids.begin(), ids.end(), country_id) != ids.end();
}

bool SearchEngineChoiceService::IsChoiceScreenEnabled() const {
  return base::FeatureList::IsEnabled(kSearchEngineChoiceScreen) &&
         IsChoiceScreenCountry(country_id_);
}

}  // namespace search_engines
