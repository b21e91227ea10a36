/*
 * Builds engine descriptions from two sources: a built-in record, which is copied without checks,
 * and a preferences dictionary, which is checked field by field. One bad field rejects the whole
 * dictionary, so the caller gets either a complete engine or null, never a partly filled one.
 */
#include "platform/search_engines/template_url_data.h"

#include <limits>
#include <optional>

#include "platform/base/utf_string_conversions.h"

namespace {

// The text under `key`; nullopt when absent or not a UTF-8 string; empty when optional and absent.
std::optional<std::string> Text(const nlohmann::json& dict, const char* key, bool required) {
  auto it = dict.find(key);
  if (it == dict.end())
    return required ? std::nullopt : std::optional<std::string>(std::string());
  // A value of the wrong type, JSON null included, fails even for an optional field; only leaving
  // the key out counts as absent.
  if (!it->is_string())
    return std::nullopt;
  std::string text = it->get<std::string>();
  if ((required && text.empty()) || !base::IsStringUTF8(text))
    return std::nullopt;
  return text;
}

}  // namespace

std::unique_ptr<TemplateURLData> TemplateURLDataFromPrepopulatedEngine(
    const TemplateURLPrepopulateData::PrepopulatedEngine& engine) {
  auto data = std::make_unique<TemplateURLData>();
  data->short_name = engine.name;
  data->keyword = engine.keyword;
  data->url = engine.search_url;
  // A std::string must not be assigned a null pointer, so an engine without suggestions gets an
  // empty address.
  data->suggestions_url = engine.suggest_url ? engine.suggest_url : "";
  data->favicon_url = engine.favicon_url;
  data->input_encodings.push_back(engine.encoding);
  data->prepopulate_id = engine.id;
  return data;
}

std::unique_ptr<TemplateURLData> TemplateURLDataFromDictionary(const nlohmann::json& dict) {
  if (!dict.is_object())
    return nullptr;
  std::optional<std::string> name = Text(dict, "name", true);
  std::optional<std::string> keyword = Text(dict, "keyword", true);
  std::optional<std::string> search_url = Text(dict, "search_url", true);
  std::optional<std::string> favicon_url = Text(dict, "favicon_url", false);
  std::optional<std::string> suggest_url = Text(dict, "suggest_url", false);
  std::optional<std::string> encoding = Text(dict, "encoding", false);
  auto id = dict.find("id");
  if (!name || !keyword || !search_url || !favicon_url || !suggest_url || !encoding ||
      id == dict.end() || !id->is_number_integer()) {
    return nullptr;
  }
  // The id is read as 64 bits and checked before it is narrowed, so 2147483648 is rejected instead
  // of wrapping to a negative int. A fraction such as 1.0 or a text such as "1" has already failed
  // the integer test.
  const int64_t id_value = id->get<int64_t>();
  if (id_value < std::numeric_limits<int>::min() || id_value > std::numeric_limits<int>::max())
    return nullptr;
  auto data = std::make_unique<TemplateURLData>();
  data->short_name = base::UTF8ToUTF16(*name);
  data->keyword = base::UTF8ToUTF16(*keyword);
  data->url = *search_url;
  data->suggestions_url = *suggest_url;
  data->favicon_url = *favicon_url;
  // An absent or empty encoding leaves the list empty rather than holding an empty name.
  if (!encoding->empty())
    data->input_encodings.push_back(*encoding);
  data->prepopulate_id = static_cast<int>(id_value);
  return data;
}
