/*
 * Defines the four search engines the product adds and builds two constant tables from them and
 * the platform's engines. One is the short list offered in every country; the other is the full
 * list, whose order decides which engine an id resolves to. The URL texts are joined at compile
 * time from host constants, and the engine records only point into them. The full list is
 * assembled by placing some engines at fixed positions and filling the gaps in platform order.
 */
#include "branding/search_engine_defaults.h"

#include <utility>

#include "platform/search_engines/prepopulated_engines.h"
#include "platform/search_engines/template_url_prepopulate_data.h"

namespace branding {
namespace {

namespace settings = velmora::settings;
namespace platform = TemplateURLPrepopulateData;

// The joined texts must be objects with static lifetime, since the engine records below keep bare
// pointers from data().
constexpr auto kPresearchFavicon =
    JoinTexts("https://", settings::kPresearchWebHost, "/favicon.ico");
constexpr auto kPresearchSearch =
    JoinTexts("https://", settings::kPresearchDomain, "/extsearch?term={searchTerms}");
constexpr auto kPresearchSuggest =
    JoinTexts("https://", settings::kPresearchApiHost, "/autocomplete?query={searchTerms}");

constexpr auto kInternetArchiveFavicon =
    JoinTexts("https://", settings::kInternetArchiveWebHost, "/_static/images/archive.ico");
constexpr auto kInternetArchiveSearch =
    JoinTexts("https://", settings::kInternetArchiveWebHost, "/web/*/{searchTerms}");

// AOL's addresses are plain http.
constexpr auto kAolFavicon = JoinTexts("http://", settings::kAolSearchHost, "/favicon.ico");
constexpr auto kAolSearch =
    JoinTexts("http://", settings::kAolSearchHost, "/aol/search?query={searchTerms}");
constexpr auto kAolSuggest = JoinTexts("http://",
                                       settings::kAolAutocompleteHost,
                                       "/autocomplete/get?output=json&it=&q={searchTerms}");

constexpr auto kAskFavicon = JoinTexts("https://",
                                       settings::kAskWebHost,
                                       "/wp-content/uploads/sites/3/2021/10/ask-favicon.png");
constexpr auto kAskSearch = JoinTexts("https://", settings::kAskWebHost, "/web?q={searchTerms}");
constexpr auto kAskSuggest =
    JoinTexts("https://", settings::kAskSuggestHost, "/query?q={searchTerms}&li=ff");

// Every other list position holds the platform's next remaining engine.
constexpr std::pair<size_t, const PrepopulatedEngine*> kPlacedEngines[] = {
    {1, &ask},
    {2, &platform::baidu},
    {3, &platform::bing},
    {9, &platform::duckduckgo},
    {10, &platform::ecosia},
    {13, &platform::google},
    {17, &platform::petal_search},
    {18, &presearch},
    {19, &platform::quendu},
    {23, &platform::so_360},
    {64, &platform::yahoo},
    {65, &platform::yep},
    {66, &platform::you},
    {67, &platform::atlas_cz},
    {111, &platform::zoznam},
    {112, &aol},
    {113, &internet_archive},
};

// Positions count from 1. Ask, Baidu and Bing take 1 to 3, positions 4 to 8 take the first five
// other platform engines, DuckDuckGo and Ecosia take 9 and 10, and position 11 continues with the
// sixth other engine. Positions in kPlacedEngines must be distinct and within the list: of two
// rows with the same position the later would win, and the other engine would be missing.
constexpr std::array<const PrepopulatedEngine*, kAllPrepopulatedEngineCount> AssembleAllEngines() {
  // 17 placed engines plus the others must give 113, so there are exactly enough engines to fill
  // the gaps. Adding an engine means raising kAllPrepopulatedEngineCount as well.
  static_assert(std::size(kPlacedEngines) + platform::kOtherPlatformEngineCount ==
                kAllPrepopulatedEngineCount);
  std::array<const PrepopulatedEngine*, kAllPrepopulatedEngineCount> all{};
  // Moves on only when a position has no placed engine, so the others keep their relative order.
  size_t next_other = 0;
  for (size_t position = 1; position <= all.size(); ++position) {
    // No null tests here: a sanitizing build cannot evaluate them at compile time.
    bool placed = false;
    for (const auto& [placed_at, engine] : kPlacedEngines) {
      if (placed_at == position) {
        // Google, placed at 13, goes to index 12.
        all[position - 1] = engine;
        placed = true;
      }
    }
    if (!placed)
      all[position - 1] = &platform::kOtherPlatformEngines[next_other++];
  }
  return all;
}

}  // namespace

// The id must stay equal to kFallbackSearchEngineId. The platform's 360 has it too, so this
// engine's position, 18, has to stay ahead of 360's, 23.
const PrepopulatedEngine presearch = {
    .name = u"Presearch",
    .keyword = kPresearchKeyword.data(),
    .favicon_url = kPresearchFavicon.data(),
    .search_url = kPresearchSearch.data(),
    .encoding = "UTF-8",
    .suggest_url = kPresearchSuggest.data(),
    .type = platform::SEARCH_ENGINE_PRESEARCH,
    .id = 88,
};

// The one product engine without a suggest URL; code that reads suggest_url has to accept null.
const PrepopulatedEngine internet_archive = {
    .name = u"InternetArchive",
    .keyword = kInternetArchiveKeyword.data(),
    .favicon_url = kInternetArchiveFavicon.data(),
    .search_url = kInternetArchiveSearch.data(),
    .encoding = "UTF-8",
    .suggest_url = nullptr,
    .type = platform::SEARCH_ENGINE_INTERNET_ARCHIVE,
    .id = 87,
};

const PrepopulatedEngine aol = {
    .name = u"AOL",
    .keyword = kAolKeyword.data(),
    .favicon_url = kAolFavicon.data(),
    .search_url = kAolSearch.data(),
    .encoding = "UTF-8",
    .suggest_url = kAolSuggest.data(),
    .type = platform::SEARCH_ENGINE_AOL,
    .id = 35,
};

const PrepopulatedEngine ask = {
    .name = u"Ask",
    .keyword = kAskKeyword.data(),
    .favicon_url = kAskFavicon.data(),
    .search_url = kAskSearch.data(),
    .encoding = "UTF-8",
    .suggest_url = kAskSuggest.data(),
    .type = platform::SEARCH_ENGINE_ASK,
    .id = 4,
};

// The row order is the order of offer outside the choice screen. An engine listed here must also
// be in the full list.
const std::array<EngineAndTier, 10> kFixedEngineList = {{
    {platform::kTopEnginesTier, &platform::google},
    {platform::kTopEnginesTier, &platform::duckduckgo},
    {platform::kTopEnginesTier, &platform::bing},
    {platform::kTopEnginesTier, &platform::yahoo},
    {platform::kTopEnginesTier, &platform::ecosia},
    {platform::kTopEnginesTier, &aol},
    {platform::kTopEnginesTier, &ask},
    {platform::kTopEnginesTier, &platform::baidu},
    {platform::kTopEnginesTier, &internet_archive},
    {platform::kTopEnginesTier, &presearch},
}};
// Reads the size from the type, so the list itself need not be constexpr.
static_assert(std::tuple_size_v<decltype(kFixedEngineList)> <= platform::kMaxChoiceScreenEngines);

// Being constexpr, the table is complete before any dynamic initialisation can read it. The extern
// declaration in the header gives it external linkage.
constexpr std::array<const PrepopulatedEngine*, kAllPrepopulatedEngineCount>
    kAllPrepopulatedEngines = AssembleAllEngines();

// The caller gets its own vector of rows, but the engine pointers in it still refer to the shared
// static records.
std::vector<EngineAndTier> FixedPrepopulatedEngines(int /*country_id*/) {
  return std::vector<EngineAndTier>(kFixedEngineList.begin(), kFixedEngineList.end());
}

}  // namespace branding
