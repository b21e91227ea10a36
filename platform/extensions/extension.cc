/*
 * Turns a parsed manifest into an Extension and answers questions about its permissions and URLs.
 * Create checks the id, name, version and manifest version in turn and stops at the first failure,
 * then fills in the object and hands over to ParsePermissions. That step sorts the listed names
 * into the held and the optional set, or records an install warning for a name it drops.
 * HasAPIPermission later reads the held set.
 */
#include "platform/extensions/extension.h"

#include <algorithm>

#include "platform/extensions/feature_provider.h"
#include "platform/url/url_constants.h"

namespace extensions {
namespace {

// Takes one part per round and cuts it off with its dot. "1.2.3" passes; "1..2" and "1." fail on
// an empty part, "1.65536" on the range and "1.2.3.4.5" on the fifth part.
bool VersionIsValid(std::string_view version) {
  int parts = 0;
  while (true) {
    const size_t dot = version.find('.');
    const std::string_view part = version.substr(0, dot);
    // The length and digit tests must precede std::stoi, which throws on text that is no number or
    // does not fit an int; five digits give at most 99999.
    if (part.empty() || part.size() > 5 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(std::string(part)) > 65535) {
      return false;
    }
    if (++parts > 4)
      return false;
    if (dot == std::string_view::npos)
      return true;
    version = version.substr(dot + 1);
  }
}

bool IsHostPermission(std::string_view permission) {
  return permission == "<all_urls>" ||
         permission.find(url::kStandardSchemeSeparator) != std::string_view::npos;
}

}  // namespace

bool IdIsValid(std::string_view id) {
  return id.size() == 32 &&
         std::all_of(id.begin(), id.end(), [](char c) { return c >= 'a' && c <= 'p'; });
}

scoped_refptr<Extension> Extension::Create(const std::filesystem::path& path,
                                           mojom::ManifestLocation location,
                                           const nlohmann::json& manifest,
                                           const std::string& id,
                                           std::string* error) {
  // Gives the checks below a string to write to when the caller passes a null `error`. On success
  // the caller's string is left untouched.
  std::string unused;
  std::string& message = error ? *error : unused;
  if (!IdIsValid(id)) {
    message = "Invalid extension id '" + id + "'.";
    return nullptr;
  }
  if (!manifest.is_object()) {
    message = "Manifest is not a dictionary.";
    return nullptr;
  }
  const auto name = manifest.find("name");
  if (name == manifest.end() || !name->is_string()) {
    message = "Required value 'name' is missing or invalid.";
    return nullptr;
  }
  const auto version = manifest.find("version");
  if (version == manifest.end() || !version->is_string() ||
      !VersionIsValid(version->get<std::string>())) {
    message =
        "Required value 'version' is missing or invalid. It must be between 1-4 dot-separated "
        "integers each between 0 and 65535.";
    return nullptr;
  }
  int manifest_version = 1;
  if (const auto it = manifest.find("manifest_version"); it != manifest.end()) {
    // The range is tested at 64 bits before the value is narrowed to int, so 4294967298 is refused
    // and cannot wrap round to 2. A fractional type such as 2.0 is refused as well.
    if (!it->is_number_integer() || it->get<int64_t>() < 1 || it->get<int64_t>() > 3) {
      message = "Invalid value for 'manifest_version'. Must be an integer between 1 and 3.";
      return nullptr;
    }
    manifest_version = it->get<int>();
  }

  scoped_refptr<Extension> extension(new Extension());
  extension->id_ = id;
  extension->name_ = name->get<std::string>();
  extension->version_ = version->get<std::string>();
  extension->manifest_version_ = manifest_version;
  extension->path_ = path;
  extension->location_ = location;
  extension->type_ = Manifest::GetTypeFromManifestValue(manifest);
  extension->manifest_ = manifest;
  // The trailing slash matters: GetResourceURL appends relative paths directly to this URL.
  extension->url_ =
      GURL(std::string(url::kExtensionScheme) + url::kStandardSchemeSeparator + id + "/");
  // Reads `manifest_` and `type_`, so both must be set by now. On failure the only reference goes
  // out of scope and the partly filled object with it.
  if (!extension->ParsePermissions(&message))
    return nullptr;
  return extension;
}

// Handles the required list first, then the optional one; a missing list is fine. A wrong JSON
// type fails the whole manifest, while a name that cannot be granted costs only that entry. Each
// name leaves at most one warning, since the first check it fails ends its turn. Repeated names
// collapse in the sets.
bool Extension::ParsePermissions(std::string* error) {
  for (const bool optional : {false, true}) {
    const char* const key = optional ? "optional_permissions" : "permissions";
    const auto list = manifest_.find(key);
    if (list == manifest_.end())
      continue;
    if (!list->is_array()) {
      *error = std::string("Invalid value for '") + key + "'.";
      return false;
    }
    for (size_t i = 0; i < list->size(); ++i) {
      const nlohmann::json& entry = (*list)[i];
      if (!entry.is_string()) {
        *error = std::string("Invalid value for '") + key + "[" + std::to_string(i) + "]'.";
        return false;
      }
      const std::string permission = entry.get<std::string>();
      if (IsHostPermission(permission))
        continue;  // Host access is not an API permission.
      const APIPermissionInfo* info = PermissionsInfo::GetInstance()->GetByName(permission);
      if (!info) {
        install_warnings_.push_back(
            {"Permission '" + permission + "' is unknown or URL pattern is malformed.", key,
             permission});
        continue;
      }
      if (optional && !info->supports_optional()) {
        install_warnings_.push_back({"Permission '" + permission +
                                         "' cannot be listed as optional. This permission will "
                                         "be omitted.",
                                     key, permission});
        continue;
      }
      // A known permission without a feature entry counts as not present, so it is dropped with a
      // warning and not granted by default.
      const Feature* feature = FeatureProvider::GetPermissionFeatures()->GetFeature(permission);
      const Feature::Availability availability =
          feature
              ? feature->IsAvailableToManifest(type_)
              : Feature::Availability(Feature::NOT_PRESENT, "'" + permission + "' is not allowed.");
      if (!availability.is_available()) {
        install_warnings_.push_back({availability.message(), key, permission});
        continue;
      }
      (optional ? optional_permissions_ : permissions_).insert(info->id());
    }
  }
  return true;
}

bool Extension::is_app() const {
  return type_ == Manifest::TYPE_HOSTED_APP || type_ == Manifest::TYPE_LEGACY_PACKAGED_APP ||
         type_ == Manifest::TYPE_PLATFORM_APP;
}

// Leading slashes are stripped because `url_` already ends in one: "a.html" and "//a.html" give
// the same URL, and an empty path gives the root.
GURL Extension::GetResourceURL(std::string_view relative_path) const {
  while (!relative_path.empty() && relative_path.front() == '/')
    relative_path.remove_prefix(1);
  return GURL(url_.spec() + std::string(relative_path));
}

// A permission that is only in the optional set yields false here.
bool Extension::HasAPIPermission(mojom::APIPermissionID id) const {
  return permissions_.count(id) > 0;
}

// An unknown name yields false, the same as a permission not held.
bool Extension::HasAPIPermission(std::string_view name) const {
  const APIPermissionInfo* info = PermissionsInfo::GetInstance()->GetByName(name);
  return info && HasAPIPermission(info->id());
}

}  // namespace extensions
