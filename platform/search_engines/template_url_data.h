// The platform's description of one search engine as a profile holds it.
#ifndef PLATFORM_SEARCH_ENGINES_TEMPLATE_URL_DATA_H_
#define PLATFORM_SEARCH_ENGINES_TEMPLATE_URL_DATA_H_

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/search_engines/prepopulated_engine.h"

struct TemplateURLData {
  std::u16string short_name;
  std::u16string keyword;
  std::string url;  // The search address template.
  std::string suggestions_url;
  std::string favicon_url;
  std::vector<std::string> input_encodings;
  int prepopulate_id = 0;
};

// The engine as a profile holds it.
std::unique_ptr<TemplateURLData> TemplateURLDataFromPrepopulatedEngine(
    const TemplateURLPrepopulateData::PrepopulatedEngine& engine);

// An engine stored in preferences: a dictionary with the texts "name", "keyword", "search_url"
// (required, not empty, UTF-8), "favicon_url", "suggest_url", "encoding" (optional) and the
// integer "id". Null when the entry is not one.
std::unique_ptr<TemplateURLData> TemplateURLDataFromDictionary(const nlohmann::json& dict);

#endif  // PLATFORM_SEARCH_ENGINES_TEMPLATE_URL_DATA_H_
