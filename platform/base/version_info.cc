/*
 * Returns the major version number that the build supplies as a macro.
 */
#include "platform/base/version_info.h"

namespace version_info {

int GetMajorVersionNumber() {
  return PLATFORM_VERSION_MAJOR;
}

}  // namespace version_info
