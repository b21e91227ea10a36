/*
 * Asks the kernel, through socket options, who is at the other end of a socket, and polls a pidfd
 * to tell whether that process still runs.
 */
#include "platform/base/peer_credentials.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#ifndef SO_PEERPIDFD
#define SO_PEERPIDFD 77
#endif

namespace base {

std::optional<PeerCredentials> GetPeerCredentials(int socket) {
  ucred credentials = {};
  socklen_t length = sizeof(credentials);
  if (getsockopt(socket, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0)
    return std::nullopt;
  PeerCredentials peer;
  peer.pid = credentials.pid;
  peer.uid = credentials.uid;
  peer.gid = credentials.gid;
  int pidfd = -1;
  length = sizeof(pidfd);
  // Failure here is not an error: pidfd stays invalid and the other fields remain usable.
  if (getsockopt(socket, SOL_SOCKET, SO_PEERPIDFD, &pidfd, &length) == 0)
    peer.pidfd.reset(pidfd);
  return peer;
}

bool IsPidfdProcessAlive(int pidfd) {
  if (pidfd < 0)
    return false;
  pollfd entry = {pidfd, POLLIN, 0};
  int ready;
  do {
    // The zero timeout makes this a probe that returns at once.
    ready = poll(&entry, 1, 0);
  } while (ready < 0 && errno == EINTR);
  // A pidfd turns readable when its process ends.
  return ready == 0;
}

}  // namespace base
