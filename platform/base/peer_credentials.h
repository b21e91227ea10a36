// Who is at the other end of a connected Unix-domain socket, as the kernel recorded it when the
// peer connected; never what the peer says about itself.
#ifndef PLATFORM_BASE_PEER_CREDENTIALS_H_
#define PLATFORM_BASE_PEER_CREDENTIALS_H_

#include <sys/types.h>

#include <optional>

#include "platform/base/scoped_fd.h"

namespace base {

struct PeerCredentials {
  pid_t pid = -1;
  uid_t uid = static_cast<uid_t>(-1);
  gid_t gid = static_cast<gid_t>(-1);
  // The peer process itself, so that a later look at /proc/<pid> can be tied to it. Invalid where
  // the kernel offers none; then the pid alone does not identify the process.
  ScopedFD pidfd;
};

// The credentials of `socket`'s peer; nullopt (errno set) when the kernel gives none.
std::optional<PeerCredentials> GetPeerCredentials(int socket);

// Whether the process `pidfd` refers to is still running.
bool IsPidfdProcessAlive(int pidfd);

}  // namespace base

#endif  // PLATFORM_BASE_PEER_CREDENTIALS_H_
