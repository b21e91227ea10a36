/*
 * Turns the kernel release from darwin::uname into a macOS version and its text, and answers
 * whether the process is translated from an override that defaults to false.
 */
#include "platform/mac/darwin/os_version.h"

#include <cstdio>

#include "platform/mac/darwin/system_info.h"

namespace darwin {
namespace {

std::optional<bool>& TranslatedForTesting() {
  static std::optional<bool> translated;
  return translated;
}

}  // namespace

OperatingSystemVersion OperatingSystemVersionNumbers() {
  struct utsname name;
  int release = 0, minor = 0;
  // Both numbers must parse, and the lower bound of 5 keeps release - 4 at 1 or more.
  if (darwin::uname(&name) != 0 || std::sscanf(name.release, "%d.%d", &release, &minor) != 2 ||
      release < 5 || minor < 0) {
    return {};
  }
  if (release >= 20)
    return {release - 9, minor, 0};
  // Here the kernel's minor number becomes the bugfix: 19.6 gives 10.15.6, while 23.6 gives 14.6.0
  // above.
  return {10, release - 4, minor};
}

std::string OperatingSystemVersionText() {
  const OperatingSystemVersion version = OperatingSystemVersionNumbers();
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.bugfix);
}

bool ProcessIsTranslated() {
  return TranslatedForTesting().value_or(false);
}

void SetProcessTranslatedForTesting(std::optional<bool> translated) {
  TranslatedForTesting() = translated;
}

}  // namespace darwin
