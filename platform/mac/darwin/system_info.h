// Kernel identity and kernel variables in the shape of Darwin's uname and sysctlbyname.
#ifndef PLATFORM_MAC_DARWIN_SYSTEM_INFO_H_
#define PLATFORM_MAC_DARWIN_SYSTEM_INFO_H_

#include <sys/utsname.h>

#include <cstddef>
#include <optional>
#include <string>

namespace darwin {

// Release answered when nothing overrides it: the Darwin release of a supported macOS.
inline constexpr char kDefaultKernelRelease[] = "23.6.0";

// A root-owned file, writable by root only, whose first line replaces the release. Only root can
// place it, so a caller of a set-user-id program cannot steer the answer.
inline constexpr char kKernelReleaseOverridePath[] = "/etc/darwin-stand-in/kern.osrelease";

// Like uname(3), with sysname "Darwin" and the Darwin release. Answers 0, or -1 with errno set.
int uname(struct utsname* name);

// Supports the 32-bit integers "kern.maxproc" (the system's thread limit) and "kern.maxprocperuid"
// (half of it, the kernel's default per-user limit). Answers 0, or -1 with errno set.
int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t newlen);

// Replaces the release for this process; nullopt returns to the normal answer.
void SetKernelReleaseForTesting(std::optional<std::string> release);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_SYSTEM_INFO_H_
