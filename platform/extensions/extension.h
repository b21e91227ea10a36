// An installed extension as its manifest describes it: identifier, package type, location and
// the API permissions it holds.
#ifndef PLATFORM_EXTENSIONS_EXTENSION_H_
#define PLATFORM_EXTENSIONS_EXTENSION_H_

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/ref_counted.h"
#include "platform/extensions/manifest.h"
#include "platform/extensions/permissions_info.h"
#include "platform/url/gurl.h"

namespace extensions {

// A problem in a manifest that does not stop the install; the offending part is left out.
struct InstallWarning {
  std::string message;
  std::string key;       // The manifest key, e.g. "permissions".
  std::string specific;  // The entry under that key, e.g. the permission's name.
  friend bool operator==(const InstallWarning&, const InstallWarning&) = default;
};

// Whether `id` has the form of an extension identifier: 32 letters from 'a' to 'p'.
bool IdIsValid(std::string_view id);

class Extension : public base::RefCountedThreadSafe<Extension> {
 public:
  // Reads `manifest` for the extension `id` whose files lie under `path`. Null, with `error`
  // set, when `id` is malformed, `manifest` is not an object, lacks a string "name" or a valid
  // "version" (one to four dot-separated numbers up to 65535), has a "manifest_version" that is
  // not 1, 2 or 3, or has "permissions" / "optional_permissions" that are not lists of strings.
  // Permissions that are unknown, not allowed for the package type, or (optional ones) may not
  // be optional are dropped with an install warning.
  static scoped_refptr<Extension> Create(const std::filesystem::path& path,
                                         mojom::ManifestLocation location,
                                         const nlohmann::json& manifest,
                                         const std::string& id,
                                         std::string* error);

  const std::string& id() const { return id_; }
  const std::string& name() const { return name_; }
  const std::string& version() const { return version_; }
  int manifest_version() const { return manifest_version_; }
  const std::filesystem::path& path() const { return path_; }
  mojom::ManifestLocation location() const { return location_; }
  Manifest::Type GetType() const { return type_; }
  const nlohmann::json& manifest() const { return manifest_; }
  const std::vector<InstallWarning>& install_warnings() const { return install_warnings_; }

  bool is_extension() const { return type_ == Manifest::TYPE_EXTENSION; }
  bool is_theme() const { return type_ == Manifest::TYPE_THEME; }
  bool is_hosted_app() const { return type_ == Manifest::TYPE_HOSTED_APP; }
  bool is_app() const;

  // chrome-extension://<id>/
  const GURL& url() const { return url_; }
  // chrome-extension://<id>/<relative_path>
  GURL GetResourceURL(std::string_view relative_path) const;

  // Whether the extension holds the permission (listed in "permissions" and granted).
  bool HasAPIPermission(mojom::APIPermissionID id) const;
  bool HasAPIPermission(std::string_view name) const;
  // The granted optional permissions, which the extension may request later.
  const std::set<mojom::APIPermissionID>& optional_api_permissions() const {
    return optional_permissions_;
  }

 private:
  friend class base::RefCountedThreadSafe<Extension>;
  Extension() = default;
  ~Extension() = default;

  bool ParsePermissions(std::string* error);

  std::string id_;
  std::string name_;
  std::string version_;
  int manifest_version_ = 1;
  std::filesystem::path path_;
  mojom::ManifestLocation location_ = mojom::ManifestLocation::kInvalidLocation;
  Manifest::Type type_ = Manifest::TYPE_UNKNOWN;
  nlohmann::json manifest_;
  GURL url_;
  std::vector<InstallWarning> install_warnings_;
  std::set<mojom::APIPermissionID> permissions_;
  std::set<mojom::APIPermissionID> optional_permissions_;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_EXTENSION_H_
