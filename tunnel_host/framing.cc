#include "tunnel_host/framing.h"

namespace tunnel_host {

FramedMessage ReadFramedMessage(FILE* in) {
  FramedMessage result;
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) {
    int c = getc(in);
    if (c == EOF) {
      result.error = "input ended after " + std::to_string(i) + " of the 4 length bytes";
      return result;
    }
    length |= static_cast<uint32_t>(c) << (8 * i);
  }
  for (uint32_t i = 0; i < length; ++i) {
    int c = getc(in);
    if (c == EOF) {
      result.message.clear();
      result.error = "input ended after " + std::to_string(i) + " of " + std::to_string(length) +
                     " message bytes";
      return result;
    }
    result.message.push_back(static_cast<char>(c));
  }
  result.status = FrameStatus::kOk;
  return result;
}

std::string FrameReply(std::string_view reply) {
  uint32_t length = static_cast<uint32_t>(reply.size());
  std::string framed;
  framed.reserve(4 + reply.size());
  for (int i = 0; i < 4; ++i) {
    framed.push_back(static_cast<char>((length >> (8 * i)) & 0xFF));
  }
  framed.append(reply);
  return framed;
}

}  // namespace tunnel_host
