/*
 * Answers Darwin's kernel questions from Linux sources. uname lets the system fill the struct and
 * then overwrites the name and release, taking the release from the test value, the override file
 * or the default, in that order. sysctlbyname derives both of its numbers from the kernel's thread
 * limit. Nothing read from files is cached, so a changed file shows in the next call.
 */
#include "platform/mac/darwin/system_info.h"

#include <errno.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>

#include "platform/base/regular_file.h"

namespace darwin {
namespace {

std::optional<std::string>& ReleaseForTesting() {
  static std::optional<std::string> release;
  return release;
}

std::optional<std::string> ReadReleaseOverride() {
  // The read follows no symbolic link, requires root ownership and stops at 4096 bytes; a refused
  // file means no override.
  std::optional<std::string> content = base::ReadRegularFile(
      kKernelReleaseOverridePath, {.no_follow = true, .root_owned = true, .max_size = 4096});
  if (content) {
    // find answers npos when there is no newline, and erase would throw for that position; min
    // turns it into the end of the text. "22.1.0\nnote" becomes "22.1.0".
    content->erase(std::min(content->find('\n'), content->size()));
  }
  return content;
}

// A missing file, text that is no number, and a limit of zero or less all count as failure.
bool ReadThreadLimit(long long* value) {
  std::ifstream file("/proc/sys/kernel/threads-max");
  return static_cast<bool>(file >> *value) && *value > 0;
}

}  // namespace

void SetKernelReleaseForTesting(std::optional<std::string> release) {
  ReleaseForTesting() = std::move(release);
}

int uname(struct utsname* name) {
  if (name == nullptr) {
    errno = EFAULT;
    return -1;
  }
  // Runs first because it fills every field; the host name and machine stay the system's own.
  if (::uname(name) != 0) {
    return -1;
  }
  std::optional<std::string> release = ReleaseForTesting();
  if (!release) {
    release = ReadReleaseOverride();
  }
  std::string text = release.value_or(kDefaultKernelRelease);
  std::strncpy(name->sysname, "Darwin", sizeof(name->sysname) - 1);
  // Zeroing first and copying at most size - 1 bytes keeps the release terminated, even when the
  // text is too long.
  std::memset(name->release, 0, sizeof(name->release));
  std::strncpy(name->release, text.c_str(), sizeof(name->release) - 1);
  return 0;
}

int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, const void* newp, size_t newlen) {
  if (name == nullptr || oldlenp == nullptr) {
    errno = EINVAL;
    return -1;
  }
  // Checked before the name, so a write to an unknown name answers EPERM, not ENOENT.
  if (newp != nullptr || newlen != 0) {
    errno = EPERM;
    return -1;
  }
  const bool maxproc = std::strcmp(name, "kern.maxproc") == 0;
  const bool per_uid = std::strcmp(name, "kern.maxprocperuid") == 0;
  if (!maxproc && !per_uid) {
    errno = ENOENT;
    return -1;
  }
  long long threads = 0;
  if (!ReadThreadLimit(&threads)) {
    errno = EIO;
    return -1;
  }
  long long answer = per_uid ? threads / 2 : threads;
  // The answer is 32 bits wide, so a limit of 5000000000 is reported as 2147483647 instead of
  // wrapping.
  if (answer > std::numeric_limits<int32_t>::max()) {
    answer = std::numeric_limits<int32_t>::max();
  }
  // A null buffer asks only for the size needed.
  if (oldp == nullptr) {
    *oldlenp = sizeof(int32_t);
    return 0;
  }
  if (*oldlenp < sizeof(int32_t)) {
    errno = ENOMEM;
    return -1;
  }
  const int32_t value = static_cast<int32_t>(answer);
  // memcpy puts no alignment demand on the caller's buffer.
  std::memcpy(oldp, &value, sizeof(value));
  *oldlenp = sizeof(value);
  return 0;
}

}  // namespace darwin
