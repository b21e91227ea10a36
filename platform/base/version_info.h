// The platform's own version, set by the build.
#ifndef PLATFORM_BASE_VERSION_INFO_H_
#define PLATFORM_BASE_VERSION_INFO_H_

namespace version_info {

// 129.
int GetMajorVersionNumber();

}  // namespace version_info

#endif  // PLATFORM_BASE_VERSION_INFO_H_
