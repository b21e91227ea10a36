// The smaller Darwin services: uname and sysctl values, resource numbers, bootstrap ports, strlcat,
// proc_pidinfo.
#include <errno.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "platform/mac/darwin/bootstrap.h"
#include "platform/mac/darwin/bsd_string.h"
#include "platform/mac/darwin/proc_info.h"
#include "platform/mac/darwin/resource.h"
#include "platform/mac/darwin/system_info.h"

namespace darwin {
namespace {

// Checks the order of release sources: a release set for testing beats the default, and nullopt
// brings the default back. The first and last expectations hold only on a machine without an
// override file, because uname reads that file before it falls back.
TEST(SystemInfoTest, UnameAnswersADarwinRelease) {
  struct utsname name;
  ASSERT_EQ(darwin::uname(&name), 0);
  EXPECT_STREQ(name.sysname, "Darwin");
  EXPECT_STREQ(name.release, kDefaultKernelRelease);
  SetKernelReleaseForTesting("15.6.0");
  ASSERT_EQ(darwin::uname(&name), 0);
  EXPECT_STREQ(name.release, "15.6.0");
  // The replacement is process-wide, so leaving it set would leak "15.6.0" into later tests.
  SetKernelReleaseForTesting(std::nullopt);
  ASSERT_EQ(darwin::uname(&name), 0);
  EXPECT_STREQ(name.release, kDefaultKernelRelease);
}

// Covers the two supported names first, then one refusal per errno value: unknown name, short
// buffer, attempted write.
TEST(SystemInfoTest, ProcessCountsComeFromTheThreadLimit) {
  long long threads = 0;
  // Reads the same kernel file as sysctlbyname does, so the expected number follows the machine
  // instead of being fixed here.
  std::ifstream("/proc/sys/kernel/threads-max") >> threads;
  int32_t value = 0;
  size_t length = sizeof(value);
  ASSERT_EQ(darwin::sysctlbyname("kern.maxproc", &value, &length, nullptr, 0), 0);
  EXPECT_EQ(value, threads);
  EXPECT_EQ(length, sizeof(value));
  ASSERT_EQ(darwin::sysctlbyname("kern.maxprocperuid", &value, &length, nullptr, 0), 0);
  // Integer division on both sides: a limit of 31001 gives 15500.
  EXPECT_EQ(value, threads / 2);

  errno = 0;
  EXPECT_EQ(darwin::sysctlbyname("kern.nosuchthing", &value, &length, nullptr, 0), -1);
  EXPECT_EQ(errno, ENOENT);
  // Two bytes cannot hold the 32-bit answer. The call must fail instead of storing a shortened
  // number.
  int16_t small = 0;
  length = sizeof(small);
  EXPECT_EQ(darwin::sysctlbyname("kern.maxproc", &small, &length, nullptr, 0), -1);
  EXPECT_EQ(errno, ENOMEM);
  // Restores a sufficient length, so that the new value passed in is the only reason left for a
  // refusal.
  length = sizeof(value);
  EXPECT_EQ(darwin::sysctlbyname("kern.maxproc", &value, &length, &value, sizeof(value)), -1);
  EXPECT_EQ(errno, EPERM);
}

// Asks for each limit twice, once through the system's own number and once through Darwin's, and
// compares. On x86-64 and Arm Linux the last three numbers differ: Darwin's 8 means open files,
// while 8 there is RLIMIT_MEMLOCK, so an unmapped number would read the wrong limit.
TEST(ResourceTest, DarwinNumbersReachTheSystemsResources) {
  const std::pair<int, int> kPairs[] = {
      {kRlimitCpu, RLIMIT_CPU},         {kRlimitFsize, RLIMIT_FSIZE},
      {kRlimitData, RLIMIT_DATA},       {kRlimitStack, RLIMIT_STACK},
      {kRlimitCore, RLIMIT_CORE},       {kRlimitRss, RLIMIT_RSS},
      {kRlimitMemlock, RLIMIT_MEMLOCK}, {kRlimitNproc, RLIMIT_NPROC},
      {kRlimitNofile, RLIMIT_NOFILE},
  };
  for (const auto& [ours, system] : kPairs) {
    struct rlimit expected;
    // glibc's C++ declaration takes an enum for the resource, hence the cast from int.
    ASSERT_EQ(::getrlimit(static_cast<__rlimit_resource>(system), &expected), 0);
    ResourceLimit limit;
    ASSERT_EQ(darwin::getrlimit(ours, &limit), 0) << ours;
    // The two "unlimited" values differ (2^64 - 1 for the 64-bit system type, 2^63 - 1 for
    // Darwin), so that one value is translated and finite ones must match exactly.
    EXPECT_EQ(limit.rlim_cur,
              expected.rlim_cur == RLIM_INFINITY ? kRlimInfinity : expected.rlim_cur)
        << ours;
    EXPECT_EQ(limit.rlim_max,
              expected.rlim_max == RLIM_INFINITY ? kRlimInfinity : expected.rlim_max)
        << ours;
  }
  ResourceLimit limit;
  errno = 0;
  // 9 is the first number after kRlimitNofile, just past the end of the mapping.
  EXPECT_EQ(darwin::getrlimit(9, &limit), -1);
  EXPECT_EQ(errno, EINVAL);
}

// Writes through Darwin's numbers and reads back through the system's call, so a matching mistake
// in both darwin functions cannot hide itself.
TEST(ResourceTest, SetsThroughTheMapping) {
  ResourceLimit before;
  ASSERT_EQ(darwin::getrlimit(kRlimitNofile, &before), 0);
  // Lowers only the soft limit, for example 1024 to 1023. The hard limit stays, because an
  // unprivileged process could not raise it again. At 64 or below nothing is lowered, which leaves
  // descriptors for the test itself.
  ResourceLimit lower = {before.rlim_cur > 64 ? before.rlim_cur - 1 : before.rlim_cur,
                         before.rlim_max};
  ASSERT_EQ(darwin::setrlimit(kRlimitNofile, &lower), 0);
  struct rlimit system;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &system), 0);
  EXPECT_EQ(system.rlim_cur, lower.rlim_cur);
  // Limits belong to the whole process, so the old value has to return before other tests run.
  ASSERT_EQ(darwin::setrlimit(kRlimitNofile, &before), 0);
  // Darwin's "unlimited" is the system's.
  ResourceLimit core;
  ASSERT_EQ(darwin::getrlimit(kRlimitCore, &core), 0);
  // Raising a hard limit needs privilege. The unlimited case is therefore tried only where the
  // hard limit is unlimited already.
  if (core.rlim_max == kRlimInfinity) {
    ResourceLimit unlimited = {kRlimInfinity, kRlimInfinity};
    ASSERT_EQ(darwin::setrlimit(kRlimitCore, &unlimited), 0);
    ASSERT_EQ(::getrlimit(RLIMIT_CORE, &system), 0);
    EXPECT_EQ(system.rlim_cur, RLIM_INFINITY);
    ASSERT_EQ(darwin::setrlimit(kRlimitCore, &core), 0);
  }
}

// Follows reference counts as well as namespaces. The steps depend on each other: every reference
// gained is dropped again, and the special port is put back at the end.
TEST(BootstrapTest, ReRootingWalksToTheStartupNamespace) {
  const mach_port_t session = bootstrap_port;
  const mach_port_t task = mach_task_self();
  EXPECT_EQ(NamespaceOfPortForTesting(session), kSessionNamespace);
  EXPECT_EQ(mach_port_mod_refs(task, session, MACH_PORT_RIGHT_SEND, 1), KERN_SUCCESS);
  EXPECT_EQ(UserReferencesForTesting(session), 2);
  // The right is 1 here, not MACH_PORT_RIGHT_SEND, so the call must fail without touching the
  // count.
  EXPECT_EQ(mach_port_mod_refs(task, session, 1, 1), KERN_INVALID_RIGHT);
  // Drops the reference added above, taking the count from 2 back to 1.
  EXPECT_EQ(mach_port_deallocate(task, session), KERN_SUCCESS);
  EXPECT_EQ(mach_port_mod_refs(task, 0x12345, MACH_PORT_RIGHT_SEND, 1), KERN_INVALID_NAME);

  // An ordinary user can only see the refusal; the walk below needs an effective user of root.
  if (geteuid() != 0) {
    mach_port_t parent;
    EXPECT_EQ(bootstrap_parent(session, &parent), BOOTSTRAP_NOT_PRIVILEGED);
    return;
  }
  mach_port_t startup = MACH_PORT_NULL;
  ASSERT_EQ(bootstrap_parent(session, &startup), KERN_SUCCESS);
  EXPECT_NE(startup, session);
  EXPECT_EQ(NamespaceOfPortForTesting(startup), kStartupNamespace);
  mach_port_t top = MACH_PORT_NULL;
  ASSERT_EQ(bootstrap_parent(startup, &top), KERN_SUCCESS);
  EXPECT_EQ(top, startup) << "the startup namespace is its own parent";
  // Both bootstrap_parent calls answered the same name, and each handed out one reference.
  EXPECT_EQ(UserReferencesForTesting(startup), 2);
  EXPECT_EQ(task_set_special_port(task, TASK_BOOTSTRAP_PORT, startup), KERN_SUCCESS);
  mach_port_t special = MACH_PORT_NULL;
  EXPECT_EQ(task_get_special_port(task, TASK_BOOTSTRAP_PORT, &special), KERN_SUCCESS);
  EXPECT_EQ(special, startup);
  EXPECT_EQ(task_set_special_port(task, TASK_BOOTSTRAP_PORT, 0x12345), KERN_INVALID_NAME);
  // Dropping rights: a name dies with its last reference.
  mach_port_deallocate(task, startup);
  // Second of two drops for the two references counted above. The name is expected to be dead now,
  // so the special-port calls in between must not leave a reference behind.
  mach_port_deallocate(task, startup);
  EXPECT_EQ(NamespaceOfPortForTesting(startup), 0);
  // The special port still names the dead port, so the session port is put back.
  task_set_special_port(task, TASK_BOOTSTRAP_PORT, session);

  // Without an effective user of root the walk is refused.
  ASSERT_EQ(seteuid(65534), 0);
  mach_port_t parent;
  EXPECT_EQ(bootstrap_parent(session, &parent), BOOTSTRAP_NOT_PRIVILEGED);
  // seteuid leaves the saved user id alone, which is what allows the return to root.
  ASSERT_EQ(seteuid(0), 0);
}

// The answer is the initial length plus the appended length, whatever fits. "ab" + "cdefgh" gives
// 2 + 6 = 8; with size 8 only "abcdefg" and the NUL fit, and an answer not below the size tells
// the caller of the truncation. "ab" + "c" in 4 bytes answers 3 and fits exactly.
TEST(BsdStringTest, StrlcatReportsTheLengthItTriedToMake) {
  struct Case {
    const char* initial;
    const char* append;
    size_t size;
    const char* result;
    size_t answer;
  };
  const Case kCases[] = {
      {"", "abc", 8, "abc", 3}, {"ab", "cd", 8, "abcd", 4}, {"ab", "cdefgh", 8, "abcdefg", 8},
      {"abc", "", 4, "abc", 3}, {"abc", "d", 4, "abc", 4},  {"ab", "c", 4, "abc", 3},
  };
  for (const Case& c : kCases) {
    char buffer[16] = {};
    std::strcpy(buffer, c.initial);
    EXPECT_EQ(darwin::strlcat(buffer, c.append, c.size), c.answer) << c.initial << "+" << c.append;
    EXPECT_STREQ(buffer, c.result) << c.initial << "+" << c.append;
  }
  // A destination without a terminator within size is left alone.
  char full[4] = {'a', 'b', 'c', 'd'};
  // With no NUL in the first 4 bytes, the size itself counts as the initial length: 4 + 2 = 6.
  EXPECT_EQ(darwin::strlcat(full, "xy", 4), 6u);
  EXPECT_EQ(std::memcmp(full, "abcd", 4), 0);
}

TEST(ProcInfoTest, AnswersTheWorkingFolderAndNoRootOfItsOwn) {
  proc_vnodepathinfo info;
  // Fills the struct with non-zero bytes, so the fields checked below pass only if the call wrote
  // them, kVnodeNone included.
  std::memset(&info, 0xff, sizeof(info));
  const int answer = proc_pidinfo(getpid(), PROC_PIDVNODEPATHINFO, 0, &info, sizeof(info));
  ASSERT_EQ(answer, static_cast<int>(sizeof(info)));
  char cwd[1024];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  EXPECT_EQ(info.pvi_cdir.vip_vi.vi_type, kVnodeDirectory);
  EXPECT_STREQ(info.pvi_cdir.vip_path, cwd);
  EXPECT_EQ(info.pvi_rdir.vip_vi.vi_type, kVnodeNone);
  // Failures answer 0 bytes, not -1: first for another flavor, then for a buffer of 8 bytes that
  // cannot hold the struct.
  EXPECT_EQ(proc_pidinfo(getpid(), 1, 0, &info, sizeof(info)), 0);
  EXPECT_EQ(proc_pidinfo(getpid(), PROC_PIDVNODEPATHINFO, 0, &info, 8), 0);
}

}  // namespace
}  // namespace darwin
