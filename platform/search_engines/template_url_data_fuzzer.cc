// Reads a fuzzed preferences file and the engines stored in it, as the default-search manager does
// for the override list and the user's choice.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/prefs/pref_service.h"
#include "platform/search_engines/default_search_manager.h"
#include "platform/search_engines/template_url_data.h"
#include "platform/search_engines/template_url_prepopulate_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded())
    return 0;
  TemplateURLDataFromDictionary(parsed);
  PrefService prefs;
  prefs.SetValue(TemplateURLPrepopulateData::kSearchProviderOverrides, parsed);
  prefs.SetValue(DefaultSearchEngineManager::kDefaultSearchProviderDataPrefName, parsed);
  DefaultSearchEngineManager manager(&prefs, nullptr, nullptr);
  manager.GetDefaultSearchEngine(nullptr);
  return 0;
}
