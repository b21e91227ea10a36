/*
 * Turns the extension policy dictionary into lookups by extension id. Loading reads a property
 * list into JSON, takes one top-level key and hands its value to FromValue, which keeps only the
 * entries that are objects. GetString depends on that filter when it searches inside an entry.
 */
#include "platform/policy/extension_settings_policy.h"

#include "platform/policy/policy_plist.h"

namespace policy {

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
  nlohmann::json value = LoadPolicyDictionary(plist_path);
  // LoadPolicyDictionary answers an object even for a missing file, so this test and the subscript
  // below need no type check.
  if (!value.contains(kExtensionSettingsPolicy))
    return ExtensionSettings();
  return FromValue(value[kExtensionSettingsPolicy]);
}

std::vector<std::string> ExtensionSettings::extension_ids() const {
  std::vector<std::string> ids;
  // The JSON library's default object is an ordered map, which is what makes the ids come out
  // sorted.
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
