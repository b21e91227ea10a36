// Reading a whole regular file without blocking on a FIFO or a device, optionally only when the
// file is one that nobody but root can have written; and the test for a name that stays inside the
// folder it is joined to.
#ifndef PLATFORM_BASE_REGULAR_FILE_H_
#define PLATFORM_BASE_REGULAR_FILE_H_

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct RegularFileRequirements {
  // Refuse a final symbolic link instead of following it.
  bool no_follow = false;
  // Accept only a file owned by root that neither its group nor others may write.
  bool root_owned = false;
  // Largest accepted size in bytes.
  size_t max_size = std::numeric_limits<size_t>::max();
};

// The whole content of the regular file at `path`; nullopt when it cannot be opened or read, is not
// a regular file, or fails `requirements`, with errno telling why (ENOENT: no such file; ELOOP: a
// refused link; EISDIR or EINVAL: not a regular file; EFBIG: too large; EPERM: not root's alone).
// The checks apply to the opened file itself, so nothing can be swapped in between.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path,
                                           const RegularFileRequirements& requirements = {});

// Whether `name` is one path component other than "." and "..", so that joining it to a folder
// names an entry of that folder.
bool IsPlainFileName(std::string_view name);

}  // namespace base

#endif  // PLATFORM_BASE_REGULAR_FILE_H_
