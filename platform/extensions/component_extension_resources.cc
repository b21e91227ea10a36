/*
 * Holds two process-wide tables: resource bytes by id, and resource ids by file path. To serve a
 * component extension's file, a caller turns the path into an id with GetResourceId and then the
 * id into bytes with GetDataResource. Each table has its own mutex, and emplace makes the first
 * entry win in both.
 */
#include "platform/extensions/component_extension_resources.h"

namespace ui {
namespace {

// The views own nothing: they point at the bytes the caller registered, which must therefore
// outlive the pack.
struct Pack {
  std::mutex lock;
  std::map<int, std::string_view> resources;
};

Pack& GetPack() {
  // Never deleted, so lookups still work while static objects are destroyed at exit.
  static Pack* pack = new Pack;
  return *pack;
}

}  // namespace

void AddDataResources(const DataResource* resources, size_t count) {
  Pack& pack = GetPack();
  std::lock_guard<std::mutex> hold(pack.lock);
  for (size_t i = 0; i < count; ++i) {
    pack.resources.emplace(
        resources[i].id,
        std::string_view(reinterpret_cast<const char*>(resources[i].data), resources[i].size));
  }
}

std::optional<std::string_view> GetDataResource(int id) {
  Pack& pack = GetPack();
  std::lock_guard<std::mutex> hold(pack.lock);
  auto it = pack.resources.find(id);
  if (it == pack.resources.end())
    return std::nullopt;
  // The view stays usable after the lock is released, because it refers to the registered bytes
  // and not to the map.
  return it->second;
}

}  // namespace ui

namespace extensions {

ComponentExtensionResourceManager* ComponentExtensionResourceManager::GetInstance() {
  static auto* manager = new ComponentExtensionResourceManager;
  return manager;
}

ComponentExtensionResourceManager::ComponentExtensionResourceManager() = default;

void ComponentExtensionResourceManager::AddComponentResourceEntries(
    const ComponentResourceEntry* entries,
    size_t count) {
  std::lock_guard<std::mutex> hold(lock_);
  for (size_t i = 0; i < count; ++i)
    path_to_id_.emplace(std::filesystem::path(entries[i].path).lexically_normal().string(),
                        entries[i].id);
}

std::optional<int> ComponentExtensionResourceManager::GetResourceId(
    const std::filesystem::path& extension_root,
    const std::filesystem::path& resource_path) const {
  // Normalized the same way as the stored paths, so spelling differences do not matter: root
  // "tavron" with "js/../a.js" gives the key "tavron/a.js".
  const std::string key = (extension_root / resource_path).lexically_normal().string();
  std::lock_guard<std::mutex> hold(lock_);
  auto it = path_to_id_.find(key);
  if (it == path_to_id_.end())
    return std::nullopt;
  return it->second;
}

size_t ComponentExtensionResourceManager::size() const {
  std::lock_guard<std::mutex> hold(lock_);
  return path_to_id_.size();
}

}  // namespace extensions
