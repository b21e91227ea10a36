/*
 * Turns a manifest resource into a loaded extension: the allowlist is asked first, then the bytes
 * are fetched and parsed, the id is read, duplicates are looked for, and the extension is created
 * and kept. An allowlist refusal is silent, while the later failures are logged; both answer an
 * empty string. The allowlist is shared by all loaders in the process, but each loader has its own
 * list of extensions.
 */
#include "platform/extensions/component_loader.h"

#include <atomic>

#include <nlohmann/json.hpp>

#include "platform/base/logging.h"
#include "platform/extensions/component_extension_resources.h"

namespace extensions {
namespace {

// Null means that no allowlist is installed and the platform's own id range decides.
std::atomic<ComponentLoader::AllowlistFunction> g_allowlist{nullptr};

bool IsPlatformManifestResource(int id) {
  // Relies on the platform ids being consecutive: 12001 to 12005 pass, 12006 does not.
  return id >= kWebStoreManifestResource && id <= kReadingModeManifestResource;
}

}  // namespace

void ComponentLoader::SetAllowlist(AllowlistFunction allowlist) {
  g_allowlist.store(allowlist);
}

ComponentLoader::ComponentLoader(std::filesystem::path resources_dir)
    : resources_dir_(std::move(resources_dir)) {}

std::string ComponentLoader::AddFromResource(int manifest_resource_id,
                                             const std::filesystem::path& root_directory) {
  if (!ignore_allowlist_) {
    // Read once, so the null test and the call use the same pointer even if SetAllowlist runs
    // meanwhile.
    AllowlistFunction allowlist = g_allowlist.load();
    if (allowlist ? !allowlist(manifest_resource_id)
                  : !IsPlatformManifestResource(manifest_resource_id)) {
      return std::string();
    }
  }
  std::optional<std::string_view> text = ui::GetDataResource(manifest_resource_id);
  if (!text) {
    LOG(ERROR) << "Missing component extension manifest resource " << manifest_resource_id;
    return std::string();
  }
  // The false turns off exceptions: bad text gives a discarded value, which is_object() rejects
  // along with valid JSON of another kind, such as a list.
  const nlohmann::json manifest = nlohmann::json::parse(*text, nullptr, false);
  if (!manifest.is_object()) {
    LOG(ERROR) << "Failed to parse extension manifest of resource " << manifest_resource_id;
    return std::string();
  }
  auto key = manifest.find("key");
  const std::string id = key != manifest.end() && key->is_string() ? key->get<std::string>() : "";
  // Looking for the id before creating anything means a repeated load answers the id but keeps the
  // first extension and its root folder.
  for (const scoped_refptr<Extension>& loaded : extensions_) {
    if (loaded->id() == id)
      return id;
  }
  std::string error;
  scoped_refptr<Extension> extension = Extension::Create(
      resources_dir_ / root_directory, mojom::ManifestLocation::kComponent, manifest, id, &error);
  if (!extension) {
    LOG(ERROR) << "Failed to load component extension from resource " << manifest_resource_id
               << ": " << error;
    return std::string();
  }
  extensions_.push_back(extension);
  return id;
}

void ComponentLoader::AddWebStoreAndPdfViewer() {
  platform_defaults_.push_back("web store");
  platform_defaults_.push_back("pdf viewer");
}

void ComponentLoader::AddHangoutServicesExtension() {
  platform_defaults_.push_back("hangout services");
}

}  // namespace extensions
