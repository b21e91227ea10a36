/*
 * Keeps the permission table in two maps, one from identifier to record and one from name to
 * identifier, which RegisterPermissions fills together and the lookups read without a lock. A name
 * lookup goes through its identifier to the one stored record, so both lookups return the same
 * pointer.
 */
#include "platform/extensions/permissions_info.h"

#include "platform/base/logging.h"

namespace extensions {

PermissionsInfo* PermissionsInfo::GetInstance() {
  static PermissionsInfo* const instance = new PermissionsInfo();
  return instance;
}

bool PermissionsInfo::RegisterPermissions(std::span<const APIPermissionInfo::InitInfo> rows) {
  bool all_added = true;
  for (const auto& row : rows) {
    if (!row.name || by_id_.count(row.id) || id_by_name_.count(std::string_view(row.name))) {
      LOG(ERROR) << "API permission " << static_cast<int>(row.id) << " '"
                 << (row.name ? row.name : "") << "' is already registered";
      all_added = false;
      continue;
    }
    // Both keys were tested before either map is touched, so a refused row leaves no half entry
    // and the maps stay in step.
    by_id_.emplace(row.id, APIPermissionInfo(row));
    id_by_name_.emplace(row.name, row.id);
  }
  return all_added;
}

const APIPermissionInfo* PermissionsInfo::GetByID(mojom::APIPermissionID id) const {
  const auto it = by_id_.find(id);
  return it == by_id_.end() ? nullptr : &it->second;
}

const APIPermissionInfo* PermissionsInfo::GetByName(std::string_view name) const {
  const auto it = id_by_name_.find(name);
  return it == id_by_name_.end() ? nullptr : GetByID(it->second);
}

}  // namespace extensions
