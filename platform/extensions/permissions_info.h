// The API permission registry: every permission an extension may name, with its identifier and
// flags. Filled at start-up by the registration steps, read on the UI thread.
#ifndef PLATFORM_EXTENSIONS_PERMISSIONS_INFO_H_
#define PLATFORM_EXTENSIONS_PERMISSIONS_INFO_H_

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace extensions {

namespace mojom {

// Values come from the registry's rows; these two are the registry's own markers.
enum class APIPermissionID : int { kInvalid = -2, kUnknown = -1 };

}  // namespace mojom

class APIPermissionInfo {
 public:
  enum Flag {
    kFlagNone = 0,
    // The permission may not appear among a manifest's optional permissions: it is then dropped
    // from them with an install warning.
    kFlagCannotBeOptional = 1 << 3,
  };

  // One row of the registry. `name` must outlive the process (a literal).
  struct InitInfo {
    mojom::APIPermissionID id;
    const char* name;
    int flags = kFlagNone;
  };

  explicit APIPermissionInfo(const InitInfo& info)
      : id_(info.id), name_(info.name), flags_(info.flags) {}

  mojom::APIPermissionID id() const { return id_; }
  const char* name() const { return name_; }
  int flags() const { return flags_; }
  bool supports_optional() const { return (flags_ & kFlagCannotBeOptional) == 0; }

 private:
  mojom::APIPermissionID id_;
  const char* name_;
  int flags_;
};

class PermissionsInfo {
 public:
  // The process-wide registry (never destroyed).
  static PermissionsInfo* GetInstance();

  PermissionsInfo(const PermissionsInfo&) = delete;
  PermissionsInfo& operator=(const PermissionsInfo&) = delete;

  // Adds the rows; a row whose identifier or name is taken is refused with an error log.
  // False when any row was refused.
  bool RegisterPermissions(std::span<const APIPermissionInfo::InitInfo> rows);

  // Null when unknown.
  const APIPermissionInfo* GetByID(mojom::APIPermissionID id) const;
  const APIPermissionInfo* GetByName(std::string_view name) const;

 private:
  PermissionsInfo() = default;

  std::map<mojom::APIPermissionID, APIPermissionInfo> by_id_;
  std::map<std::string, mojom::APIPermissionID, std::less<>> id_by_name_;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_PERMISSIONS_INFO_H_
