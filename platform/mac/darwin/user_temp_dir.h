// The per-user temporary folder in the shape of Darwin's confstr(_CS_DARWIN_USER_TEMP_DIR):
// /var/folders/<uid>/T/, where /var/folders and /var/folders/<uid> are root's and writable by root
// only, and T is the user's own with mode 0700.
#ifndef PLATFORM_MAC_DARWIN_USER_TEMP_DIR_H_
#define PLATFORM_MAC_DARWIN_USER_TEMP_DIR_H_

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>

namespace darwin {

inline constexpr int _CS_DARWIN_USER_TEMP_DIR = 65537;

// Like confstr(3): copies the value, ending in "/", into `buffer` (truncated to `length` bytes
// with a NUL) and answers the size the whole value needs with its NUL. Makes the folders that are
// missing and refuses ones of the wrong owner or mode. 0 with errno set on failure (EINVAL for an
// unknown name).
size_t confstr(int name, char* buffer, size_t length);

// Puts /var/folders under `root` and lets the effective user stand for root as the folders' owner,
// so tests need neither root nor fixed paths; nullopt restores the system's.
void SetUserFoldersRootForTesting(std::optional<std::filesystem::path> root);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_USER_TEMP_DIR_H_
