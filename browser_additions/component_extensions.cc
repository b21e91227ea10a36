/*
 * Registers the packed files of the two built-in extensions, loads their manifests after the
 * platform's own components and adds two fixed ids to those the policy pins. The loading step and
 * the allowlist name the manifests by the same resource ids, so a further extension needs an entry
 * in both.
 */
#include "browser_additions/component_extensions.h"

#include <mutex>

#include "browser_additions/component_extension_pack.h"
#include "platform/base/browser_switches.h"
#include "platform/base/logging.h"
#include "platform/extensions/component_extension_resources.h"

namespace velmora {

void RegisterComponentExtensionResources() {
  static std::once_flag once;
  // A second thread that calls this meanwhile waits until the first has added both tables.
  std::call_once(once, [] {
    ui::AddDataResources(resources::kDataResources, resources::kDataResourcesSize);
    extensions::ComponentExtensionResourceManager::GetInstance()->AddComponentResourceEntries(
        resources::kComponentExtensionResources, resources::kComponentExtensionResourcesSize);
  });
}

void AddBuiltInExtensions(extensions::ComponentLoader* loader,
                          const base::CommandLine& command_line,
                          bool skip_session_components) {
  const bool background_extensions_suppressed =
      command_line.HasSwitch(switches::kTestType) ||
      command_line.HasSwitch(switches::kDisableComponentExtensionsWithBackgroundPages);
  if (!skip_session_components) {
    loader->AddWebStoreAndPdfViewer();
    // The testing switch brings the extension back only together with "test-type"; with the other
    // suppressing switch alone it has no effect.
    if (!background_extensions_suppressed ||
        (command_line.HasSwitch(switches::kTestType) &&
         command_line.HasSwitch(switches::kEnableHangoutServicesExtensionForTesting))) {
      loader->AddHangoutServicesExtension();
    }
  }
  // Stands outside the session check, so both extensions load even when session components are
  // skipped.
  if (background_extensions_suppressed)
    return;
  loader->AddFromResource(resources::IDR_FENDIX_MANIFEST, kFendixRootFolder);
  loader->AddFromResource(resources::IDR_TAVRON_MANIFEST, kTavronRootFolder);
}

bool IsComponentExtensionAllowlisted(int manifest_resource_id) {
  // Without a default label, an unlisted id falls through to the refusal below.
  switch (manifest_resource_id) {
    case extensions::kWebStoreManifestResource:
    case extensions::kPdfViewerManifestResource:
    case extensions::kHangoutServicesManifestResource:
    case extensions::kNetworkSpeechManifestResource:
    case extensions::kReadingModeManifestResource:
    case resources::IDR_FENDIX_MANIFEST:
    case resources::IDR_TAVRON_MANIFEST:
      return true;
  }
  LOG(ERROR) << "Component extension with manifest resource id " << manifest_resource_id
             << " not in allowlist and is not being "
             << "loaded as a result.";
  LOG(ERROR) << "NOTREACHED hit.";
  return false;
}

std::set<std::string> ForcePinnedExtensionIds(const policy::ExtensionSettings& policy) {
  std::set<std::string> ids;
  for (const std::string& id : policy.extension_ids()) {
    if (policy.GetString(id, policy::kToolbarPin) == policy::kForcePinned)
      ids.insert(id);
  }
  // Inserting into a set has no effect if the policy already pinned the id.
  ids.insert(kTavronExtensionId);
  ids.insert(kSecondPinnedExtensionId);
  return ids;
}

}  // namespace velmora
