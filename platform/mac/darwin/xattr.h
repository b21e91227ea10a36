// Extended attributes in Darwin's shape. Darwin's attribute names live in Linux's "user." name
// space, so "com.apple.quarantine" is the real attribute "user.com.apple.quarantine".
#ifndef PLATFORM_MAC_DARWIN_XATTR_H_
#define PLATFORM_MAC_DARWIN_XATTR_H_

#include <sys/types.h>

#include <cstddef>

namespace darwin {

inline constexpr int XATTR_NOFOLLOW = 0x0001;

// As on Darwin: `position` must be 0; `options` takes XATTR_NOFOLLOW. Answer 0 (setxattr,
// removexattr) or the value's size (getxattr), else -1 with errno set (ENOATTR is ENODATA here).
ssize_t getxattr(const char* path,
                 const char* name,
                 void* value,
                 size_t size,
                 unsigned position,
                 int options);
int setxattr(const char* path,
             const char* name,
             const void* value,
             size_t size,
             unsigned position,
             int options);
int removexattr(const char* path, const char* name, int options);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_XATTR_H_
