// How the helper, running as root, touches a browser app that its caller names: through
// descriptors opened without following links, so the caller cannot swap a part of the path for a
// link to something else between a check and its use.
#ifndef CHROME_UPDATER_PRIVILEGED_HELPER_BROWSER_BUNDLE_ACCESS_H_
#define CHROME_UPDATER_PRIVILEGED_HELPER_BROWSER_BUNDLE_ACCESS_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/scoped_fd.h"

namespace updater::privileged_helper {

// Opens the browser app `path` names: an absolute path without "." or ".." parts that ends in
// ".app", none of whose parts is a symbolic link. Invalid when refused.
base::ScopedFD OpenBrowserBundle(const std::filesystem::path& path);

// Opens `relative` inside the folder `bundle`, following symbolic links only while they stay
// inside it; `flags` are open's for the last part (O_NOFOLLOW is added). Invalid when a part is
// missing or a link leads out of the bundle.
base::ScopedFD OpenInBundle(int bundle, const std::filesystem::path& relative, int flags);

// The string value of `key` in the property list (XML or binary) at `relative` in `bundle`;
// nullopt when the file, the key or a string value is missing.
std::optional<std::string> ReadValueFromPlist(int bundle,
                                              const std::filesystem::path& relative,
                                              const std::string& key);

// Copies the folder `source` to the new folder `destination`, readable by its owner only: folders
// and executables 0700, other files 0600. A link is copied as a link when it stays inside the
// copied folder, its ".." parts all at its start; any other link, or anything but folders, files
// and links, fails the copy.
bool CopyDir(int source, const std::filesystem::path& destination);

// Gives the folder `bundle` and everything in it to `owner` and `group`, walking without following
// links. Everything is checked before anything changes: an entry on another file system (mount)
// than the bundle, or one that is not a folder and has more than one hard link, is refused. Files
// lose their set-user-id and set-group-id bits. On failure *failed names the entry, as
// `display_path` joined with its place in the bundle.
bool ChangeBundleOwner(int bundle,
                       const std::filesystem::path& display_path,
                       uid_t owner,
                       gid_t group,
                       std::filesystem::path* failed);

}  // namespace updater::privileged_helper

#endif  // CHROME_UPDATER_PRIVILEGED_HELPER_BROWSER_BUNDLE_ACCESS_H_
