// Resource limits with Darwin's resource numbers and Darwin's "unlimited", mapped to the system's
// own.
#ifndef PLATFORM_MAC_DARWIN_RESOURCE_H_
#define PLATFORM_MAC_DARWIN_RESOURCE_H_

#include <cstdint>

namespace darwin {

// Darwin's resource numbers.
inline constexpr int kRlimitCpu = 0;
inline constexpr int kRlimitFsize = 1;
inline constexpr int kRlimitData = 2;
inline constexpr int kRlimitStack = 3;
inline constexpr int kRlimitCore = 4;
inline constexpr int kRlimitRss = 5;
inline constexpr int kRlimitMemlock = 6;
inline constexpr int kRlimitNproc = 7;
inline constexpr int kRlimitNofile = 8;

// Darwin's RLIM_INFINITY, 2^63 - 1.
inline constexpr uint64_t kRlimInfinity = (uint64_t{1} << 63) - 1;

struct ResourceLimit {
  uint64_t rlim_cur;
  uint64_t rlim_max;
};

// Like getrlimit(2)/setrlimit(2) with a Darwin resource number. Values at or above kRlimInfinity
// mean unlimited. Answer 0, or -1 with errno set (EINVAL for an unknown resource).
int getrlimit(int resource, ResourceLimit* limit);
int setrlimit(int resource, const ResourceLimit* limit);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_RESOURCE_H_
