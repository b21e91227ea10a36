// Messages over a connection made through the name server: each is a 32-bit little-endian length
// followed by that many bytes.
#ifndef PLATFORM_MAC_BOOTSTRAP_BOOTSTRAP_MESSAGES_H_
#define PLATFORM_MAC_BOOTSTRAP_BOOTSTRAP_MESSAGES_H_

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace bootstrap {

inline constexpr size_t kMaxMessageSize = 1 << 20;

using Deadline = std::chrono::steady_clock::time_point;
inline constexpr Deadline kNoDeadline = Deadline::max();

// Sends one whole message. False (errno set; EPIPE when the peer is gone, without a SIGPIPE) on
// failure or for a message over kMaxMessageSize (EMSGSIZE).
bool SendMessage(int fd, std::string_view message);

// Receives one message, waiting until `deadline`. nullopt at the peer's end (errno 0), when the
// deadline passes (ETIMEDOUT), for a message over kMaxMessageSize (EMSGSIZE) or on an error.
std::optional<std::string> ReceiveMessage(int fd, Deadline deadline = kNoDeadline);

}  // namespace bootstrap

#endif  // PLATFORM_MAC_BOOTSTRAP_BOOTSTRAP_MESSAGES_H_
