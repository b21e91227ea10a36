// Stand-ins for the browser's resource pack (data resources by id) and for the component-extension
// resource manager, whose table says which resource serves a file of a component extension.
#ifndef PLATFORM_EXTENSIONS_COMPONENT_EXTENSION_RESOURCES_H_
#define PLATFORM_EXTENSIONS_COMPONENT_EXTENSION_RESOURCES_H_

#include <cstddef>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

// One data resource of a pack; the bytes live for the life of the process.
struct DataResource {
  int id;
  const unsigned char* data;
  size_t size;
};

// Adds a pack's resources to the process-wide bundle; an id already present keeps its first data.
void AddDataResources(const DataResource* resources, size_t count);
// The bytes of a resource; nullopt when no pack holds the id.
std::optional<std::string_view> GetDataResource(int id);

}  // namespace ui

namespace extensions {

// One row of a component-extension resource table: a path relative to the resources folder.
struct ComponentResourceEntry {
  const char* path;
  int id;
};

class ComponentExtensionResourceManager {
 public:
  // The process-wide manager; it starts empty.
  static ComponentExtensionResourceManager* GetInstance();

  // Adds rows; a path already present keeps its first id.
  void AddComponentResourceEntries(const ComponentResourceEntry* entries, size_t count);

  // The resource that serves `resource_path` of the component extension whose root folder is
  // `extension_root` (relative to the resources folder, e.g. "tavron"); nullopt when none does.
  std::optional<int> GetResourceId(const std::filesystem::path& extension_root,
                                   const std::filesystem::path& resource_path) const;

  size_t size() const;

 private:
  ComponentExtensionResourceManager();

  mutable std::mutex lock_;
  std::map<std::string, int> path_to_id_;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_COMPONENT_EXTENSION_RESOURCES_H_
