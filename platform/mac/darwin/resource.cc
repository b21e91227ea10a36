/*
 * Wraps the system's getrlimit and setrlimit, translating resource numbers and limit values
 * between Darwin's form and the host's. A null limit or an unknown resource fails with EINVAL
 * before the system is asked. Setting a limit has a second, reduced attempt for root.
 */
#include "platform/mac/darwin/resource.h"

#include <errno.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>

namespace darwin {
namespace {

// An unknown resource leaves `out` unwritten, so callers test the result before using it.
bool SystemResource(int resource, int* out) {
  switch (resource) {
    case kRlimitCpu:
      *out = RLIMIT_CPU;
      return true;
    case kRlimitFsize:
      *out = RLIMIT_FSIZE;
      return true;
    case kRlimitData:
      *out = RLIMIT_DATA;
      return true;
    case kRlimitStack:
      *out = RLIMIT_STACK;
      return true;
    case kRlimitCore:
      *out = RLIMIT_CORE;
      return true;
    case kRlimitRss:
      *out = RLIMIT_RSS;
      return true;
    case kRlimitMemlock:
      *out = RLIMIT_MEMLOCK;
      return true;
    case kRlimitNproc:
      *out = RLIMIT_NPROC;
      return true;
    case kRlimitNofile:
      *out = RLIMIT_NOFILE;
      return true;
  }
  return false;
}

uint64_t FromSystem(rlim_t value) {
  // A finite system limit at or above kRlimInfinity also reads as unlimited.
  return value == RLIM_INFINITY || value >= kRlimInfinity ? kRlimInfinity : value;
}

rlim_t ToSystem(uint64_t value) {
  return value >= kRlimInfinity ? RLIM_INFINITY : static_cast<rlim_t>(value);
}

}  // namespace

int getrlimit(int resource, ResourceLimit* limit) {
  int system_resource;
  if (limit == nullptr || !SystemResource(resource, &system_resource)) {
    errno = EINVAL;
    return -1;
  }
  struct rlimit value;
  if (::getrlimit(static_cast<__rlimit_resource>(system_resource), &value) != 0) {
    return -1;
  }
  limit->rlim_cur = FromSystem(value.rlim_cur);
  limit->rlim_max = FromSystem(value.rlim_max);
  return 0;
}

int setrlimit(int resource, const ResourceLimit* limit) {
  int system_resource;
  if (limit == nullptr || !SystemResource(resource, &system_resource)) {
    errno = EINVAL;
    return -1;
  }
  const auto which = static_cast<__rlimit_resource>(system_resource);
  struct rlimit value = {ToSystem(limit->rlim_cur), ToSystem(limit->rlim_max)};
  if (::setrlimit(which, &value) == 0) {
    return 0;
  }
  // Only a permission error met by root leads to the second attempt; otherwise errno stays as the
  // failed call set it.
  if (errno != EPERM || geteuid() != 0) {
    return -1;
  }
  // Root may raise any limit on Darwin. Where this system withholds that right from root (a
  // container without CAP_SYS_RESOURCE), the raise stops at the current hard limit.
  struct rlimit current;
  if (::getrlimit(which, &current) != 0) {
    return -1;
  }
  // The hard limit is lowered first because the soft one is then held to it, and the system
  // rejects a soft limit above the hard. With a current hard limit of 4096, a request for soft
  // 8192 and hard 10000 becomes 4096 for both.
  value.rlim_max = std::min(value.rlim_max, current.rlim_max);
  value.rlim_cur = std::min(value.rlim_cur, value.rlim_max);
  return ::setrlimit(which, &value);
}

}  // namespace darwin
