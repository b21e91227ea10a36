// Copying a bundle folder into place with the modes the updater gives installed files, and removing
// the quarantine mark a download leaves on it.
#ifndef PLATFORM_UPDATER_COPY_DIR_H_
#define PLATFORM_UPDATER_COPY_DIR_H_

#include <filesystem>

namespace updater {

// The extended attribute that marks downloaded files (with the "user." prefix Linux asks for).
inline constexpr char kQuarantineAttribute[] = "user.com.apple.quarantine";

// Copies the folder `from` with everything in it to `to` + from's name. Folders and files that
// anyone may execute get 0755 with `world_readable`, else 0700; other files 0644 or 0600. Links
// are copied as links, never followed; other kinds of entries are left out. False on the first
// failure.
bool CopyDir(const std::filesystem::path& from,
             const std::filesystem::path& to,
             bool world_readable);

// Removes the quarantine attribute from `path` and everything below it, following no link. An
// entry without the attribute, or a file system without extended attributes, is fine.
bool RemoveQuarantineAttributes(const std::filesystem::path& path);

}  // namespace updater

#endif  // PLATFORM_UPDATER_COPY_DIR_H_
