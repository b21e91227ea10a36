#include "platform/base/version_info.h"

namespace version_info {

std::string_view GetVersionNumber() {
  return PLATFORM_VERSION_NUMBER;
}

int GetMajorVersionNumber() {
  return PLATFORM_VERSION_MAJOR;
}

}  // namespace version_info
