// The platform's own engine definitions, as far as this stand-in needs them (no suggestion
// addresses). The engines named here are the ones the product's lists refer to by name; the rest
// stand in for the platform's many regional engines, each with an id of its own above the
// platform's real range.
#ifndef PLATFORM_SEARCH_ENGINES_PREPOPULATED_ENGINES_H_
#define PLATFORM_SEARCH_ENGINES_PREPOPULATED_ENGINES_H_

#include <cstddef>

#include "platform/search_engines/prepopulated_engine.h"

namespace TemplateURLPrepopulateData {

extern const PrepopulatedEngine google;      // id 1
extern const PrepopulatedEngine yahoo;       // id 2
extern const PrepopulatedEngine bing;        // id 3
extern const PrepopulatedEngine baidu;       // id 21
extern const PrepopulatedEngine so_360;      // id 88
extern const PrepopulatedEngine duckduckgo;  // id 92
extern const PrepopulatedEngine ecosia;      // id 101
extern const PrepopulatedEngine petal_search;
extern const PrepopulatedEngine quendu;
extern const PrepopulatedEngine yep;
extern const PrepopulatedEngine you;
extern const PrepopulatedEngine atlas_cz;
extern const PrepopulatedEngine zoznam;

inline constexpr size_t kOtherPlatformEngineCount = 96;
extern const PrepopulatedEngine kOtherPlatformEngines[kOtherPlatformEngineCount];

}  // namespace TemplateURLPrepopulateData

#endif  // PLATFORM_SEARCH_ENGINES_PREPOPULATED_ENGINES_H_
