// Stand-in for the policy "ExtensionSettings": per extension id a dictionary of settings such as
// "toolbar_pin". Managed policies come from the managed-preferences property list of the browser's
// preference domain.
#ifndef PLATFORM_POLICY_EXTENSION_SETTINGS_POLICY_H_
#define PLATFORM_POLICY_EXTENSION_SETTINGS_POLICY_H_

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace policy {

inline constexpr char kExtensionSettingsPolicy[] = "ExtensionSettings";
inline constexpr char kToolbarPin[] = "toolbar_pin";
inline constexpr char kForcePinned[] = "force_pinned";

// "/Library/Managed Preferences/<domain>.plist".
std::filesystem::path ManagedPreferencesPath(std::string_view domain);

class ExtensionSettings {
 public:
  ExtensionSettings() = default;  // No policy.
  // Takes the entries of `value` that are objects; anything else is ignored (no policy).
  static ExtensionSettings FromValue(const nlohmann::json& value);
  // The "ExtensionSettings" dictionary of a managed-preferences property list (XML or binary);
  // no policy when the file is missing or unreadable.
  static ExtensionSettings LoadFromManagedPreferences(const std::filesystem::path& plist_path);

  // Ids with settings, sorted.
  std::vector<std::string> extension_ids() const;
  // A string setting of one extension; nullopt when unset or not a string.
  std::optional<std::string> GetString(std::string_view extension_id, std::string_view key) const;

 private:
  nlohmann::json settings_ = nlohmann::json::object();
};

}  // namespace policy

#endif  // PLATFORM_POLICY_EXTENSION_SETTINGS_POLICY_H_
