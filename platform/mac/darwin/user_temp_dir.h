// The per-user temporary folder in the shape of Darwin's confstr(_CS_DARWIN_USER_TEMP_DIR), which
// answers the directory helper's temporary folder of the effective user.
#ifndef PLATFORM_MAC_DARWIN_USER_TEMP_DIR_H_
#define PLATFORM_MAC_DARWIN_USER_TEMP_DIR_H_

#include <cstddef>

namespace darwin {

inline constexpr int _CS_DARWIN_USER_TEMP_DIR = 65537;

// Like confstr(3): copies the value, ending in "/", into `buffer` (truncated to `length` bytes
// with a NUL) and answers the size the whole value needs with its NUL. 0 with errno set when the
// folder cannot be had, or EINVAL for an unknown name.
size_t confstr(int name, char* buffer, size_t length);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_USER_TEMP_DIR_H_
