/*
 * Appends within a fixed buffer and reports the length the whole result would need.
 */
#include "platform/mac/darwin/bsd_string.h"

#include <cstring>

namespace darwin {

size_t strlcat(char* dst, const char* src, size_t size) {
  const size_t src_length = std::strlen(src);
  // The scan stops at `size`, so finding no terminator, or a size of 0, writes nothing. With size
  // 4, "ab" plus "cde" leaves "abc" and answers 5.
  const size_t dst_length = strnlen(dst, size);
  if (dst_length == size) {
    return size + src_length;
  }
  const size_t room = size - dst_length - 1;
  const size_t copied = src_length < room ? src_length : room;
  std::memcpy(dst + dst_length, src, copied);
  dst[dst_length + copied] = '\0';
  return dst_length + src_length;
}

}  // namespace darwin
