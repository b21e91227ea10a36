// What an extension's manifest says about the kind of package and where it was installed from.
#ifndef PLATFORM_EXTENSIONS_MANIFEST_H_
#define PLATFORM_EXTENSIONS_MANIFEST_H_

#include <string_view>

#include <nlohmann/json.hpp>

namespace extensions {

namespace mojom {

enum class ManifestLocation {
  kInvalidLocation,
  kInternal,
  kExternalPref,
  kExternalRegistry,
  kUnpacked,
  kComponent,
  kExternalPrefDownload,
  kExternalPolicyDownload,
  kCommandLine,
  kExternalPolicy,
  kExternalComponent,
};

}  // namespace mojom

class Manifest {
 public:
  enum Type {
    TYPE_UNKNOWN = 0,
    TYPE_EXTENSION,
    TYPE_THEME,
    TYPE_USER_SCRIPT,
    TYPE_HOSTED_APP,
    TYPE_LEGACY_PACKAGED_APP,
    TYPE_PLATFORM_APP,
    TYPE_SHARED_MODULE,
    TYPE_LOGIN_SCREEN_EXTENSION,
    TYPE_CHROMEOS_SYSTEM_EXTENSION,
  };

  // The package type a manifest declares: "theme" makes a theme, "export" a shared module;
  // "app" with "urls" or "launch.web_url" a hosted app, with "background" a platform app and
  // otherwise a legacy packaged app; anything else is an extension. TYPE_UNKNOWN when
  // `manifest` is not an object.
  static Type GetTypeFromManifestValue(const nlohmann::json& manifest);

  // The name the feature tables use ("extension", "hosted_app", "legacy_packaged_app", ...).
  static std::string_view TypeToString(Type type);
  // How messages name the type ("extension", "hosted app", "packaged app", ...).
  static std::string_view TypeDisplayName(Type type);
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_MANIFEST_H_
