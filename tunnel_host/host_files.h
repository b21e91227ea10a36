// File tests and writes for the host's files in the shared /tmp. Other local users can plant
// entries there, so nothing here follows a symbolic link or trusts a file this user does not own.
#ifndef TUNNEL_HOST_HOST_FILES_H_
#define TUNNEL_HOST_HOST_FILES_H_

#include <sys/types.h>

#include <optional>
#include <string>

namespace tunnel_host {

// True when the file system has an entry of any kind at `path`, following symbolic links. A test
// that fails for any reason counts as absent.
bool PathExists(const std::string& path);

// True when `path` itself (not a link's target) is a regular file owned by the running user.
bool IsOwnRegularFile(const std::string& path);

// True when nothing lies at `path` or it is a regular file owned by the running user.
bool IsAbsentOrOwnRegularFile(const std::string& path);

// True when `path` may be handed to a privileged run: a regular file of the running user that no
// one else may write.
bool IsSafeForPrivilegedRun(const std::string& path);

// True when `path` itself is a FIFO owned by the running user; `fd` variant checks an open file.
bool IsOwnFifo(const std::string& path);
bool IsOwnFifo(int fd);

enum class WriteStatus { kWritten, kRefused, kFailed };
struct WriteResult {
  WriteStatus status = WriteStatus::kFailed;
  std::string error;  // one line; empty when written
};

// Replaces `path` with a file holding exactly `contents` and `mode`, through a new file in the same
// folder renamed over it, so readers see the old file or the whole new one. Refuses (writes
// nothing) when an entry other than a regular file of the running user lies at `path`.
WriteResult WriteFileWhole(const std::string& path, const std::string& contents, mode_t mode);

// The bytes of `path` up to its first line feed (all of it without one). nullopt when the file is
// missing, unreadable, or not a regular file of the running user.
std::optional<std::string> ReadOwnFirstLine(const std::string& path);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_HOST_FILES_H_
