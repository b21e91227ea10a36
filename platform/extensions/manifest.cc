/*
 * Derives a package type from a manifest's keys and names types in two styles, one for tables and
 * one for messages. GetTypeFromManifestValue puts its questions to HasPath in a fixed order, and
 * the first match decides. TypeDisplayName relies on TypeToString where both styles agree.
 */
#include "platform/extensions/manifest.h"

namespace extensions {
namespace {

// Walks down one object per key and fails on a missing key or on a step into something that is not
// an object. The last value is not examined, so even a null there counts as present.
bool HasPath(const nlohmann::json& value, std::initializer_list<const char*> keys) {
  const nlohmann::json* node = &value;
  for (const char* key : keys) {
    if (!node->is_object())
      return false;
    const auto it = node->find(key);
    if (it == node->end())
      return false;
    node = &*it;
  }
  return true;
}

}  // namespace

Manifest::Type Manifest::GetTypeFromManifestValue(const nlohmann::json& manifest) {
  if (!manifest.is_object())
    return TYPE_UNKNOWN;
  if (HasPath(manifest, {"theme"}))
    return TYPE_THEME;
  if (HasPath(manifest, {"export"}))
    return TYPE_SHARED_MODULE;
  if (HasPath(manifest, {"app"})) {
    // Asked before "background", so an app with both "urls" and "background" is a hosted app.
    if (HasPath(manifest, {"app", "urls"}) || HasPath(manifest, {"app", "launch", "web_url"}))
      return TYPE_HOSTED_APP;
    if (HasPath(manifest, {"app", "background"}))
      return TYPE_PLATFORM_APP;
    return TYPE_LEGACY_PACKAGED_APP;
  }
  return TYPE_EXTENSION;
}

std::string_view Manifest::TypeToString(Type type) {
  switch (type) {
    case TYPE_UNKNOWN:
      return "unknown";
    case TYPE_EXTENSION:
      return "extension";
    case TYPE_THEME:
      return "theme";
    case TYPE_USER_SCRIPT:
      return "user_script";
    case TYPE_HOSTED_APP:
      return "hosted_app";
    case TYPE_LEGACY_PACKAGED_APP:
      return "legacy_packaged_app";
    case TYPE_PLATFORM_APP:
      return "platform_app";
    case TYPE_SHARED_MODULE:
      return "shared_module";
    case TYPE_LOGIN_SCREEN_EXTENSION:
      return "login_screen_extension";
    case TYPE_CHROMEOS_SYSTEM_EXTENSION:
      return "chromeos_system_extension";
  }
  return "unknown";
}

std::string_view Manifest::TypeDisplayName(Type type) {
  switch (type) {
    case TYPE_HOSTED_APP:
      return "hosted app";
    case TYPE_LEGACY_PACKAGED_APP:
      return "legacy packaged app";
    case TYPE_PLATFORM_APP:
      return "packaged app";
    case TYPE_USER_SCRIPT:
      return "user script";
    case TYPE_SHARED_MODULE:
      return "shared module";
    case TYPE_LOGIN_SCREEN_EXTENSION:
      return "login screen extension";
    case TYPE_CHROMEOS_SYSTEM_EXTENSION:
      return "system extension";
    // Covers unknown, extension and theme, whose table names are single words and read well as
    // they are.
    default:
      return TypeToString(type);
  }
}

}  // namespace extensions
