#include "platform/policy/extension_settings_policy.h"

#include <plist/plist.h>

#include <cstdlib>

#include "platform/base/file_util.h"

namespace policy {
namespace {

nlohmann::json PlistToJson(plist_t node) {
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      nlohmann::json object = nlohmann::json::object();
      plist_dict_iter iter = nullptr;
      plist_dict_new_iter(node, &iter);
      for (;;) {
        char* key = nullptr;
        plist_t child = nullptr;
        plist_dict_next_item(node, iter, &key, &child);
        if (!key)
          break;
        object[key] = PlistToJson(child);
        free(key);
      }
      free(iter);
      return object;
    }
    case PLIST_ARRAY: {
      nlohmann::json array = nlohmann::json::array();
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i)
        array.push_back(PlistToJson(plist_array_get_item(node, i)));
      return array;
    }
    case PLIST_STRING: {
      // The copying getter asserts on embedded NULs; the pointer one does not.
      uint64_t length = 0;
      const char* text = plist_get_string_ptr(node, &length);
      return text ? std::string(text, length) : std::string();
    }
    case PLIST_BOOLEAN: {
      uint8_t flag = 0;
      plist_get_bool_val(node, &flag);
      return flag != 0;
    }
    case PLIST_UINT: {
      uint64_t number = 0;
      plist_get_uint_val(node, &number);
      return number;
    }
    default:
      return nullptr;
  }
}

}  // namespace

std::filesystem::path ManagedPreferencesPath(std::string_view domain) {
  return std::filesystem::path("/Library/Managed Preferences") / (std::string(domain) + ".plist");
}

ExtensionSettings ExtensionSettings::FromValue(const nlohmann::json& value) {
  ExtensionSettings settings;
  if (!value.is_object())
    return settings;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (it.value().is_object())
      settings.settings_[it.key()] = it.value();
  }
  return settings;
}

ExtensionSettings ExtensionSettings::LoadFromManagedPreferences(
    const std::filesystem::path& plist_path) {
  std::optional<std::string> data = base::ReadFileToString(plist_path);
  if (!data || data->empty() || data->size() > UINT32_MAX)
    return ExtensionSettings();
  plist_t root = nullptr;
  plist_from_memory(data->data(), static_cast<uint32_t>(data->size()), &root);
  if (!root)
    return ExtensionSettings();
  nlohmann::json value = PlistToJson(root);
  plist_free(root);
  if (!value.is_object() || !value.contains(kExtensionSettingsPolicy))
    return ExtensionSettings();
  return FromValue(value[kExtensionSettingsPolicy]);
}

std::vector<std::string> ExtensionSettings::extension_ids() const {
  std::vector<std::string> ids;
  for (auto it = settings_.begin(); it != settings_.end(); ++it)
    ids.push_back(it.key());
  return ids;
}

std::optional<std::string> ExtensionSettings::GetString(std::string_view extension_id,
                                                        std::string_view key) const {
  auto entry = settings_.find(extension_id);
  if (entry == settings_.end())
    return std::nullopt;
  auto value = entry->find(key);
  if (value == entry->end() || !value->is_string())
    return std::nullopt;
  return value->get<std::string>();
}

}  // namespace policy
