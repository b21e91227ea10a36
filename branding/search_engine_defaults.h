// The search engines every profile is offered, whatever its country, with Presearch as the engine
// searches go to when nobody chose another.
#ifndef BRANDING_SEARCH_ENGINE_DEFAULTS_H_
#define BRANDING_SEARCH_ENGINE_DEFAULTS_H_

#include <velmora/search_engine_hosts.h>

#include <array>
#include <vector>

#include "branding/constexpr_text.h"
#include "platform/search_engines/prepopulated_engine.h"

namespace branding {

using TemplateURLPrepopulateData::EngineAndTier;
using TemplateURLPrepopulateData::PrepopulatedEngine;

// The keywords of the product's engines: the services' domains, Presearch's capitalised, and the
// archive's web host.
inline constexpr auto kPresearchKeyword = WidenAscii(velmora::settings::kPresearchDomain, true);
inline constexpr auto kInternetArchiveKeyword =
    WidenAscii(velmora::settings::kInternetArchiveWebHost);
inline constexpr auto kAolKeyword = WidenAscii(velmora::settings::kAolDomain);
inline constexpr auto kAskKeyword = WidenAscii(velmora::settings::kAskDomain);

// The engines the product adds to the platform's.
extern const PrepopulatedEngine presearch;
extern const PrepopulatedEngine internet_archive;
extern const PrepopulatedEngine aol;
extern const PrepopulatedEngine ask;

// The engine the default-search manager falls back to: Presearch. The platform engine 360 carries
// the same id; stored profiles rely on it, and the lookup order makes it resolve to Presearch.
inline constexpr int kFallbackSearchEngineId = 88;

// Ten rows, all of the top tier, in the order they are offered. The choice screen takes at most
// ten.
extern const std::array<EngineAndTier, 10> kFixedEngineList;

// Every known engine in lookup order: the platform's, with Ask first, Presearch 18th and AOL and
// InternetArchive last.
inline constexpr size_t kAllPrepopulatedEngineCount = 113;
extern const std::array<const PrepopulatedEngine*, kAllPrepopulatedEngineCount>
    kAllPrepopulatedEngines;

// The rows of kFixedEngineList, for every country; `country_id` is not read.
std::vector<EngineAndTier> FixedPrepopulatedEngines(int country_id);

}  // namespace branding

#endif  // BRANDING_SEARCH_ENGINE_DEFAULTS_H_
