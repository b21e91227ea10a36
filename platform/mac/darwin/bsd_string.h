// BSD string functions that Darwin's C library has and glibc lacks.
#ifndef PLATFORM_MAC_DARWIN_BSD_STRING_H_
#define PLATFORM_MAC_DARWIN_BSD_STRING_H_

#include <cstddef>

namespace darwin {

// Appends `src` to the NUL-terminated `dst` of `size` bytes, truncating and always terminating when
// size > 0. Answers the length it tried to create (initial length of dst plus length of src), so a
// result >= size means truncation.
size_t strlcat(char* dst, const char* src, size_t size);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_BSD_STRING_H_
