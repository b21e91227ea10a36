// The operating system's version and the process's architecture, as the browser's system queries
// answer them on a Mac.
#ifndef PLATFORM_MAC_DARWIN_OS_VERSION_H_
#define PLATFORM_MAC_DARWIN_OS_VERSION_H_

#include <optional>
#include <string>

namespace darwin {

struct OperatingSystemVersion {
  int major = 0;
  int minor = 0;
  int bugfix = 0;
};

// Derived from the kernel release (darwin::uname) as macOS numbers Darwin's releases: Darwin 20 and
// later is macOS (release - 9).minor.0, earlier ones 10.(release - 4).minor. All zero when the
// release cannot be read.
OperatingSystemVersion OperatingSystemVersionNumbers();

// "major.minor.bugfix".
std::string OperatingSystemVersionText();

// The architecture the browser is built for.
inline constexpr char kOperatingSystemArchitecture[] = "x86_64";

// True when the process runs translated on another architecture; never on this stand-in unless a
// test says so.
bool ProcessIsTranslated();
void SetProcessTranslatedForTesting(std::optional<bool> translated);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_OS_VERSION_H_
