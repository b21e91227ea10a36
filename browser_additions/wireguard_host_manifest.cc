#include "browser_additions/wireguard_host_manifest.h"

#include <filesystem>
#include <string_view>

#include "platform/base/file_util.h"
#include "platform/base/path_service.h"

namespace velmora {

static_assert(kWireGuardHostManifestSize == 276);

void InstallWireGuardHostManifest() {
  std::filesystem::path user_data_dir;
  if (!base::PathService::Get(chrome::DIR_USER_DATA, &user_data_dir))
    return;
  const std::filesystem::path manifest = user_data_dir / kWireGuardHostManifestPath;
  // Without the folder a fresh user data directory would never get the manifest, and a direct
  // write could leave a cut file behind. A failure goes unremarked: the next start tries again.
  if (base::CreateDirectory(manifest.parent_path())) {
    base::WriteFileAtomically(
        manifest, std::string_view(kWireGuardHostManifest, kWireGuardHostManifestSize));
  }
}

}  // namespace velmora
