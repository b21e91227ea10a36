// Native-messaging framing: a 32-bit little-endian length, then that many bytes.
#ifndef TUNNEL_HOST_FRAMING_H_
#define TUNNEL_HOST_FRAMING_H_

#include <stdio.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tunnel_host {

enum class FrameStatus {
  kOk,
  kEndOfInput,  // the input ended inside the length field or the message
};

struct FramedMessage {
  FrameStatus status = FrameStatus::kEndOfInput;
  std::string message;
  std::string error;  // one line when status is kEndOfInput
};

// Reads one framed message from `in`, byte by byte, so nothing after it is consumed. Any length
// is taken as announced: the bytes are only stored as they arrive.
FramedMessage ReadFramedMessage(FILE* in);

// The length field (the low 32 bits of the byte count) followed by `reply`.
std::string FrameReply(std::string_view reply);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_FRAMING_H_
