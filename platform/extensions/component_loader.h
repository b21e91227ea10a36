// Stand-in for the component loader: loads the browser's built-in extensions from manifest
// resources of the resource pack, subject to the component-extension allowlist.
#ifndef PLATFORM_EXTENSIONS_COMPONENT_LOADER_H_
#define PLATFORM_EXTENSIONS_COMPONENT_LOADER_H_

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/ref_counted.h"
#include "platform/extensions/extension.h"

namespace extensions {

// The platform's own component manifests in the resource pack. Its allowlist holds five manifest
// resources: these three and two that this browser never loads.
inline constexpr int kWebStoreManifestResource = 12001;
inline constexpr int kPdfViewerManifestResource = 12002;
inline constexpr int kHangoutServicesManifestResource = 12003;
inline constexpr int kNetworkSpeechManifestResource = 12004;
inline constexpr int kReadingModeManifestResource = 12005;

class ComponentLoader {
 public:
  // Decides whether a manifest resource may be loaded; the browser installs its allowlist.
  using AllowlistFunction = bool (*)(int manifest_resource_id);
  // Without an allowlist only the platform's five manifest resources pass.
  static void SetAllowlist(AllowlistFunction allowlist);

  // `resources_dir` is the browser's resources folder; root folders are resolved under it.
  explicit ComponentLoader(std::filesystem::path resources_dir);
  ComponentLoader(const ComponentLoader&) = delete;
  ComponentLoader& operator=(const ComponentLoader&) = delete;

  // Loads the extension whose manifest is the resource `manifest_resource_id`, with its files under
  // `root_directory`. Answers the extension id; empty when the allowlist refuses the resource or
  // the manifest is missing, unparsable or invalid (logged). The stand-in takes the id from the
  // manifest's "key", which must be an extension id. Loading an id twice keeps the first.
  std::string AddFromResource(int manifest_resource_id,
                              const std::filesystem::path& root_directory);

  // The platform's own defaults: the web store app and the PDF viewer, and the hangout services
  // extension. Their contents lie outside the product, so the stand-in only records them by name.
  void AddWebStoreAndPdfViewer();
  void AddHangoutServicesExtension();

  void set_ignore_allowlist_for_testing(bool ignore) { ignore_allowlist_ = ignore; }

  // The extensions loaded from manifest resources, in load order.
  const std::vector<scoped_refptr<Extension>>& extensions() const { return extensions_; }
  // The platform's defaults added so far, in order: "web store", "pdf viewer", "hangout services".
  const std::vector<std::string>& platform_defaults() const { return platform_defaults_; }

 private:
  std::filesystem::path resources_dir_;
  bool ignore_allowlist_ = false;
  std::vector<scoped_refptr<Extension>> extensions_;
  std::vector<std::string> platform_defaults_;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_COMPONENT_LOADER_H_
