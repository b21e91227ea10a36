// The launcher: started by the updater's clients, it starts the updater's server process detached
// from them and exits. With an effective user of root (a set-user-id install) it first hardens its
// process and checks the system updater's ownership, permissions and code signature; with any other
// effective user it starts the calling user's own updater without checks. Every failure ends the
// process with a sysexits status and one line on standard error.
#ifndef CHROME_UPDATER_LAUNCHER_LAUNCHER_H_
#define CHROME_UPDATER_LAUNCHER_LAUNCHER_H_

#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/utsname.h>

#include <array>
#include <cstdint>
#include <string>

#include "platform/mac/darwin/acl.h"
#include "platform/mac/darwin/bootstrap.h"
#include "platform/mac/darwin/membership.h"
#include "platform/mac/darwin/resource.h"
#include "platform/mac/darwin/spawn.h"
#include "platform/mac/security/code_signing.h"

namespace updater::launcher {

// Appended to the home folder on the user path; used as it stands on the system path. Both name the
// launcher's own version, never the Current folder.
inline constexpr char kUserRelativeExecutablePath[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents/"
    "MacOS/VelmoraUpdater";
inline constexpr char kSystemExecutablePath[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app/Contents/"
    "MacOS/VelmoraUpdater";
inline constexpr char kSystemBundlePath[] =
    "/Library/Application Support/Velmora/VelmoraUpdater/129.0.6668.1/VelmoraUpdater.app";

inline constexpr char kUpdaterBundleIdentifier[] = "com.Velmora.VelmoraUpdater";

// The child's whole environment, in this order.
inline constexpr const char* kChildEnvironment[] = {"PWD=/", "PATH=/usr/bin:/bin:/usr/sbin:/sbin"};

// Spawn flags: POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSID |
// POSIX_SPAWN_CLOEXEC_DEFAULT.
inline constexpr short kSpawnFlags = darwin::kPosixSpawnSetSigDef | darwin::kPosixSpawnSetSigMask |
                                     darwin::kPosixSpawnSetSid | darwin::kPosixSpawnCloexecDefault;
static_assert(kSpawnFlags == 0x440C);

// Validity flags for static code: check all architectures, nested code, strict validation.
inline constexpr security::SecCSFlags kStaticValidityFlags = security::kSecCSCheckAllArchitectures |
                                                             security::kSecCSCheckNestedCode |
                                                             security::kSecCSStrictValidate;
static_assert(kStaticValidityFlags == 25);

// Rights an extended ACL entry of anyone but root must not grant on the updater's path: write data
// / add file, delete, append data / add subdirectory, delete child, write attributes, write
// extended attributes, write security, change owner.
inline constexpr darwin::acl_permset_mask_t kWriteLikeRights =
    darwin::kAclWriteData | darwin::kAclDelete | darwin::kAclAppendData | darwin::kAclDeleteChild |
    darwin::kAclWriteAttributes | darwin::kAclWriteExtAttributes | darwin::kAclWriteSecurity |
    darwin::kAclChangeOwner;
static_assert(kWriteLikeRights == 0x3574);

struct Mode {
  bool test = false;      // "--test": the updater gets --test in place of --server
  bool internal = false;  // "--internal": --service=update-internal in place of --service=update
};

// Only the first argument counts.
Mode ModeFromArguments(int argc, const char* const* argv);

// The code requirement the updater's executable and bundle must satisfy.
std::string UpdaterRequirement();

// Outcome of checking uname's release: exit_status 0 when the release is supported, else the status
// and message to exit with (message without the program name).
struct ReleaseCheck {
  int exit_status = 0;
  std::string message;
};
ReleaseCheck CheckKernelRelease(const char* release);

// The process-count limit raised to kern.maxprocperuid (soft) and kern.maxproc (hard); never
// lowered.
darwin::ResourceLimit RaiseProcessLimit(darwin::ResourceLimit current,
                                        uint64_t maxproc,
                                        uint64_t maxprocperuid);
// One row of the resource-limit table applied: soft = max(soft, soft minimum), hard = max(hard,
// hard minimum, new soft). Never lowers a limit.
darwin::ResourceLimit RaiseLimit(darwin::ResourceLimit current,
                                 uint64_t soft_minimum,
                                 uint64_t hard_minimum);

struct LimitRow {
  int resource;  // Darwin's resource number
  uint64_t soft_minimum;
  uint64_t hard_minimum;
};
inline constexpr std::array<LimitRow, 8> kLimitTable = {{
    {darwin::kRlimitCore, 0, darwin::kRlimInfinity},
    {darwin::kRlimitCpu, darwin::kRlimInfinity, darwin::kRlimInfinity},
    {darwin::kRlimitFsize, darwin::kRlimInfinity, darwin::kRlimInfinity},
    {darwin::kRlimitData, darwin::kRlimInfinity, darwin::kRlimInfinity},
    {darwin::kRlimitStack, 8388608, 67092480},
    {darwin::kRlimitRss, darwin::kRlimInfinity, darwin::kRlimInfinity},
    {darwin::kRlimitMemlock, darwin::kRlimInfinity, darwin::kRlimInfinity},
    {darwin::kRlimitNofile, 256, 10240},
}};

// Whether an extended ACL entry lets someone other than root change the file: an allow entry whose
// qualifier is not root's UUID and whose rights include any of kWriteLikeRights.
bool IsLooseAclEntry(darwin::acl_tag_t tag,
                     const darwin::uuid_t& qualifier,
                     darwin::acl_permset_mask_t mask,
                     const darwin::uuid_t& root_uuid);

// The operating-system calls the launcher makes where a test must be able to make one fail.
struct LauncherOs {
  uid_t (*geteuid)();
  pid_t (*getpid)();
  const char* (*getenv)(const char* name);
  struct passwd* (*getpwuid)(uid_t uid);
  int (*proc_pidinfo)(int pid, int flavor, uint64_t arg, void* buffer, int buffersize);
  int (*setuid)(uid_t uid);
  int (*setgid)(gid_t gid);
  int (*uname)(struct utsname* name);
  int (*sysctlbyname)(const char* name,
                      void* oldp,
                      size_t* oldlenp,
                      const void* newp,
                      size_t newlen);
  int (*getrlimit)(int resource, darwin::ResourceLimit* limit);
  int (*setrlimit)(int resource, const darwin::ResourceLimit* limit);
  darwin::kern_return_t (*mach_port_mod_refs)(darwin::mach_port_t task,
                                              darwin::mach_port_t name,
                                              int right,
                                              int delta);
  darwin::kern_return_t (*bootstrap_parent)(darwin::mach_port_t port, darwin::mach_port_t* parent);
  darwin::kern_return_t (*task_set_special_port)(darwin::mach_port_t task,
                                                 int which,
                                                 darwin::mach_port_t port);
  darwin::kern_return_t (*mach_port_deallocate)(darwin::mach_port_t task, darwin::mach_port_t name);
  int (*initgroups)(const char* user, gid_t group);
  int (*mbr_uid_to_uuid)(uid_t uid, darwin::uuid_t& uu);
  int (*lstat)(const char* path, struct stat* info);
  darwin::acl_t (*acl_get_link_np)(const char* path, darwin::acl_type_t type);
  int (*acl_get_entry)(darwin::acl_t acl, int entry_id, darwin::acl_entry_t* entry);
  int (*acl_get_tag_type)(darwin::acl_entry_t entry, darwin::acl_tag_t* tag);
  void* (*acl_get_qualifier)(darwin::acl_entry_t entry);
  int (*acl_get_permset_mask_np)(darwin::acl_entry_t entry, darwin::acl_permset_mask_t* mask);
  int (*acl_free)(void* object);
  security::OSStatus (*static_code_create_with_path)(const std::string& path,
                                                     security::SecCSFlags flags,
                                                     security::SecStaticCodeRef* code);
  int (*chdir)(const char* path);
  int (*posix_spawn)(pid_t* pid,
                     const char* path,
                     const darwin::posix_spawn_file_actions_t* actions,
                     const darwin::posix_spawnattr_t* attr,
                     char* const argv[],
                     char* const envp[]);
};

// The real calls.
LauncherOs RealLauncherOs();
// Replaces the calls the launcher makes in this process.
void SetLauncherOsForTesting(const LauncherOs& os);

// The program: picks the path from the effective user and the mode from the first argument. Answers
// 0 after a successful spawn; every failure exits inside.
int LauncherMain(int argc, const char* const* argv);

// Starts the updater under the home folder of the calling user, without checks.
void SpawnUserUpdater(uid_t euid, bool test, bool internal);
// Hardens the process, checks the system updater and starts it.
void SpawnSystemUpdater(bool test, bool internal);
// Checks `code` (a static or a running code object) against UpdaterRequirement(); answers 0 or the
// code-signing status. Exits 70 for a null object and 69 when the requirement cannot be made.
security::OSStatus CheckUpdaterSignature(security::SecStaticCodeRef code);
// Starts `executable` detached: new session, default signals, empty mask, /dev/null for standard
// streams, no other descriptors, the fixed environment. Does not wait.
void SpawnUpdater(bool system, bool test, bool internal, const char* executable);
// Prints "<message>: <code>" as errx does and exits with `exit_status`.
[[noreturn]] void ExitWithStatus(int exit_status, int code, const char* message);

}  // namespace updater::launcher

#endif  // CHROME_UPDATER_LAUNCHER_LAUNCHER_H_
