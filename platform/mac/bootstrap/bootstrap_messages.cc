/*
 * Moves length-prefixed messages over a stream socket, looping over partial sends and reads until
 * a whole frame has passed. ReceiveMessage takes the header and then the body through
 * ReceiveExactly, which waits in WaitReadable before each recv, so one absolute deadline covers
 * the whole message. A receive that fails midway has already consumed bytes, so the stream is no
 * longer at a message boundary.
 */
#include "platform/mac/bootstrap/bootstrap_messages.h"

#include <errno.h>
#include <poll.h>
#include <sys/socket.h>

#include <cstdint>

namespace bootstrap {
namespace {

bool WaitReadable(int fd, Deadline deadline) {
  while (true) {
    int timeout = -1;
    if (deadline != kNoDeadline) {
      // The cast drops fractions: 2.7 ms left waits 2 ms, and under 1 ms or a past deadline gives
      // 0, which still picks up data that has already arrived.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      timeout = left.count() > 0 ? static_cast<int>(std::min<int64_t>(left.count(), INT32_MAX)) : 0;
    }
    pollfd entry = {fd, POLLIN, 0};
    const int ready = poll(&entry, 1, timeout);
    if (ready > 0)
      return true;
    if (ready == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR)
      return false;
  }
}

// Reads exactly `size` bytes; false at the peer's end (errno 0) or on failure.
bool ReceiveExactly(int fd, char* data, size_t size, Deadline deadline) {
  size_t done = 0;
  while (done < size) {
    if (!WaitReadable(fd, deadline))
      return false;
    const ssize_t got = recv(fd, data + done, size - done, 0);
    if (got == 0) {
      errno = 0;
      return false;
    }
    if (got < 0) {
      // Going round again recomputes the time left, so retries do not extend the deadline.
      if (errno == EINTR || errno == EAGAIN)
        continue;
      return false;
    }
    done += static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool SendMessage(int fd, std::string_view message) {
  if (message.size() > kMaxMessageSize) {
    errno = EMSGSIZE;
    return false;
  }
  const uint32_t size = static_cast<uint32_t>(message.size());
  std::string frame(4, '\0');
  // Lowest byte first, whatever the host's order: size 261 (0x105) goes out as 05 01 00 00.
  for (int i = 0; i < 4; ++i)
    frame[i] = static_cast<char>((size >> (8 * i)) & 0xff);
  frame.append(message);
  size_t done = 0;
  while (done < frame.size()) {
    const ssize_t sent = send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    done += static_cast<size_t>(sent);
  }
  return true;
}

std::optional<std::string> ReceiveMessage(int fd, Deadline deadline) {
  unsigned char header[4];
  if (!ReceiveExactly(fd, reinterpret_cast<char*>(header), sizeof(header), deadline))
    return std::nullopt;
  const uint32_t size = static_cast<uint32_t>(header[0]) | static_cast<uint32_t>(header[1]) << 8 |
                        static_cast<uint32_t>(header[2]) << 16 |
                        static_cast<uint32_t>(header[3]) << 24;
  // Checked before the allocation, so a peer's number alone cannot claim up to 4 GiB. Header 01 00
  // 10 00 reads as 1048577, one over the limit.
  if (size > kMaxMessageSize) {
    errno = EMSGSIZE;
    return std::nullopt;
  }
  std::string message(size, '\0');
  // A size of 0 reads nothing more and yields an empty string, which differs from nullopt.
  if (!ReceiveExactly(fd, message.data(), size, deadline))
    return std::nullopt;
  return message;
}

}  // namespace bootstrap
