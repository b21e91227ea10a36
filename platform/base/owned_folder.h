// Folders that two processes share: a socket, lock or state file may live only in a folder whose
// owner is the only one who can write it.
#ifndef PLATFORM_BASE_OWNED_FOLDER_H_
#define PLATFORM_BASE_OWNED_FOLDER_H_

#include <sys/types.h>

#include <filesystem>

namespace base {

// Makes the folder `path` with `mode` when it is missing (its parent must exist), then checks it
// without following a link: a folder, owned by `owner`, with no write for group or others and no
// permission bit beyond `mode`. Answers false with errno set (ENOTDIR, EPERM, ...) otherwise; a
// folder of the wrong owner or mode is refused, never repaired.
bool EnsureOwnedFolder(const std::filesystem::path& path, uid_t owner, mode_t mode);

}  // namespace base

#endif  // PLATFORM_BASE_OWNED_FOLDER_H_
