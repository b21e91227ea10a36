// The platform's record of a built-in search engine and the engine types it knows.
#ifndef PLATFORM_SEARCH_ENGINES_PREPOPULATED_ENGINE_H_
#define PLATFORM_SEARCH_ENGINES_PREPOPULATED_ENGINE_H_

namespace TemplateURLPrepopulateData {

// Histograms of the default engine's type count below SEARCH_ENGINE_MAX.
enum SearchEngineType {
  SEARCH_ENGINE_OTHER = 0,
  SEARCH_ENGINE_AOL = 1,
  SEARCH_ENGINE_ASK = 2,
  SEARCH_ENGINE_BAIDU = 5,
  SEARCH_ENGINE_BING = 7,
  SEARCH_ENGINE_GOOGLE = 14,
  SEARCH_ENGINE_YAHOO = 45,
  SEARCH_ENGINE_DUCKDUCKGO = 50,
  SEARCH_ENGINE_ECOSIA = 59,
  SEARCH_ENGINE_INTERNET_ARCHIVE = 87,
  SEARCH_ENGINE_PRESEARCH = 88,
  SEARCH_ENGINE_MAX = 89,
};

// Address templates use placeholders such as {searchTerms}. Texts have static storage.
struct PrepopulatedEngine {
  const char16_t* name;
  const char16_t* keyword;
  const char* favicon_url;
  const char* search_url;
  const char* encoding;
  const char* suggest_url;  // Null when the engine gives no suggestions.
  SearchEngineType type;
  int id;
};

// The tier whose rows are offered outside the choice-screen countries.
inline constexpr int kTopEnginesTier = 1;

// One row of a country's engine table.
struct EngineAndTier {
  int tier;
  const PrepopulatedEngine* engine;
};

}  // namespace TemplateURLPrepopulateData

#endif  // PLATFORM_SEARCH_ENGINES_PREPOPULATED_ENGINE_H_
