/*
 * Forwards Darwin-style attribute calls to Linux's path-based ones. Each call first checks its
 * arguments, then converts the name, and finally picks the system call: with XATTR_NOFOLLOW the
 * variant that acts on a symbolic link itself, otherwise the one that follows it.
 */
#include "platform/mac/darwin/xattr.h"

#include <errno.h>
#include <sys/xattr.h>

#include <string>

namespace darwin {
namespace {

std::string LinuxName(const char* name) {
  return std::string("user.") + name;
}

// Sets errno itself, so callers only return -1. An empty name is refused here because the prefix
// would turn it into "user.".
bool ValidArguments(const char* path, const char* name, unsigned position, int options) {
  if (!path || !name || !*name || position != 0 || (options & ~XATTR_NOFOLLOW) != 0) {
    errno = EINVAL;
    return false;
  }
  return true;
}

}  // namespace

ssize_t getxattr(const char* path,
                 const char* name,
                 void* value,
                 size_t size,
                 unsigned position,
                 int options) {
  if (!ValidArguments(path, name, position, options))
    return -1;
  const std::string real = LinuxName(name);
  return (options & XATTR_NOFOLLOW) ? ::lgetxattr(path, real.c_str(), value, size)
                                    : ::getxattr(path, real.c_str(), value, size);
}

int setxattr(const char* path,
             const char* name,
             const void* value,
             size_t size,
             unsigned position,
             int options) {
  if (!ValidArguments(path, name, position, options))
    return -1;
  // The last argument of the system calls below is 0, which creates a missing attribute and
  // replaces an existing one.
  const std::string real = LinuxName(name);
  return (options & XATTR_NOFOLLOW) ? ::lsetxattr(path, real.c_str(), value, size, 0)
                                    : ::setxattr(path, real.c_str(), value, size, 0);
}

int removexattr(const char* path, const char* name, int options) {
  // Removal takes no position, so 0 is passed to satisfy the shared check.
  if (!ValidArguments(path, name, 0, options))
    return -1;
  const std::string real = LinuxName(name);
  return (options & XATTR_NOFOLLOW) ? ::lremovexattr(path, real.c_str())
                                    : ::removexattr(path, real.c_str());
}

}  // namespace darwin
