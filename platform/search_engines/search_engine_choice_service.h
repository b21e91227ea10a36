// What the platform knows of a profile's country for its search-engine choice screen.
#ifndef PLATFORM_SEARCH_ENGINES_SEARCH_ENGINE_CHOICE_SERVICE_H_
#define PLATFORM_SEARCH_ENGINES_SEARCH_ENGINE_CHOICE_SERVICE_H_

#include <vector>

#include "platform/base/feature_list.h"

namespace search_engines {

// A country id packs the two upper-case letters of the country code.
constexpr int CountryCharsToCountryID(char first, char second) {
  return (static_cast<int>(first) << 8) | static_cast<int>(second);
}
inline constexpr int kCountryIdUnknown = -1;

// The choice screen itself; on by default.
extern const base::Feature kSearchEngineChoiceScreen;

// The countries whose profiles are shown the choice screen.
const std::vector<int>& ChoiceScreenCountryIds();
bool IsChoiceScreenCountry(int country_id);

class SearchEngineChoiceService {
 public:
  explicit SearchEngineChoiceService(int country_id) : country_id_(country_id) {}

  int GetCountryId() const { return country_id_; }
  // The profile's country shows the choice screen and the feature is on.
  bool IsChoiceScreenEnabled() const;

 private:
  int country_id_;
};

}  // namespace search_engines

#endif  // PLATFORM_SEARCH_ENGINES_SEARCH_ENGINE_CHOICE_SERVICE_H_
