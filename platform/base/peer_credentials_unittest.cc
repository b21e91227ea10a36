/*
 * Checks the peer lookup against processes the test knows: itself through a socketpair, and a
 * forked child whose socket end is handed over another socket.
 */
#include "platform/base/peer_credentials.h"

#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "gtest/gtest.h"

namespace base {
namespace {

// Passes descriptor `fd` over `channel` (0 when only receiving); answers the received one.
int PassDescriptor(int channel, int fd) {
  char byte = 0;
  // On a stream socket the descriptor must travel with at least one byte of ordinary data.
  iovec io = {&byte, 1};
  char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message = {};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  if (fd >= 0) {
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    *reinterpret_cast<int*>(CMSG_DATA(header)) = fd;
    return sendmsg(channel, &message, 0) == 1 ? fd : -1;
  }
  if (recvmsg(channel, &message, 0) != 1 || CMSG_FIRSTHDR(&message) == nullptr)
    return -1;
  // The kernel has installed a new descriptor in this process; its number may differ from the
  // sender's, and the caller must close it.
  return *reinterpret_cast<int*>(CMSG_DATA(CMSG_FIRSTHDR(&message)));
}

TEST(PeerCredentialsTest, NamesTheConnectingProcess) {
  int sockets[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  // This process made both ends, so it is its own peer.
  std::optional<PeerCredentials> self = GetPeerCredentials(sockets[0]);
  ASSERT_TRUE(self);
  EXPECT_EQ(self->pid, getpid());
  EXPECT_EQ(self->uid, geteuid());
  EXPECT_EQ(self->gid, getegid());
  ASSERT_TRUE(self->pidfd.is_valid()) << "this kernel offers peer pidfds";
  EXPECT_TRUE(IsPidfdProcessAlive(self->pidfd.get()));
  close(sockets[0]);
  close(sockets[1]);
}

// The pidfd stays tied to the peer: once that process has ended, it says so, whatever process
// takes its pid later.
TEST(PeerCredentialsTest, PidfdFollowsThePeersEnd) {
  int channel[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    // The pair is made in the child, so the kernel records the child as the peer, even for the end
    // that the parent receives.
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0 || PassDescriptor(channel[1], pair[0]) < 0)
      _exit(1);
    char go;
    // Blocks until the parent's byte arrives, which keeps the child alive for the first liveness
    // check.
    _exit(read(channel[1], &go, 1) == 1 ? 0 : 1);
  }
  const int received = PassDescriptor(channel[0], -1);
  ASSERT_GE(received, 0);
  std::optional<PeerCredentials> peer = GetPeerCredentials(received);
  ASSERT_TRUE(peer);
  EXPECT_EQ(peer->pid, child);
  ASSERT_TRUE(peer->pidfd.is_valid());
  EXPECT_TRUE(IsPidfdProcessAlive(peer->pidfd.get()));

  ASSERT_EQ(write(channel[0], "x", 1), 1);
  int status = 0;
  // Waiting for the child first makes sure it has ended before the pidfd is asked again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_FALSE(IsPidfdProcessAlive(peer->pidfd.get()));
  EXPECT_FALSE(IsPidfdProcessAlive(-1));
  close(received);
  close(channel[0]);
  close(channel[1]);
}

}  // namespace
}  // namespace base
