// The platform's own version, set by the build.
#ifndef PLATFORM_BASE_VERSION_INFO_H_
#define PLATFORM_BASE_VERSION_INFO_H_

#include <string_view>

namespace version_info {

// "129.0.6668.1".
std::string_view GetVersionNumber();
// 129.
int GetMajorVersionNumber();

}  // namespace version_info

#endif  // PLATFORM_BASE_VERSION_INFO_H_
