/*
 * Lays out an empty executable and its entitlements list in a temporary folder, then points the
 * path service at that executable. Destruction removes the override first; the folder member is
 * destroyed after the destructor body.
 */
#include "platform/mac/security/scoped_entitlements_for_testing.h"

#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/mac/security/entitlements.h"

namespace security {

ScopedEntitlementsForTesting::ScopedEntitlementsForTesting(
    const std::vector<std::string>& keychain_access_groups) {
  std::string plist =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
      "<key>keychain-access-groups</key><array>";
  for (const std::string& group : keychain_access_groups)
    plist += "<string>" + group + "</string>";
  plist += "</array></dict></plist>\n";
  if (!temp_dir_.CreateUniqueTempDir())
    return;
  const std::filesystem::path executable = temp_dir_.GetPath() / "Velmora";
  // The override comes last, so it is attempted only once both files are written.
  ok_ = base::WriteFile(executable, "") &&
        base::WriteFile(EntitlementsPathFor(executable), plist) &&
        base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, executable,
                                                     /*is_absolute=*/true, /*create=*/false);
}

ScopedEntitlementsForTesting::~ScopedEntitlementsForTesting() {
  base::PathService::RemoveOverrideForTesting(base::FILE_EXE);
}

}  // namespace security
