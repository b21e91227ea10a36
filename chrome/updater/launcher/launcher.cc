/*
 * Starts the updater's server process by one of two routes, both ending in SpawnUpdater, which
 * builds the child's attributes, streams, arguments and environment. The root route first adjusts
 * the process, then checks paths, then signatures, and only then spawns. Two pieces of state are
 * shared: the call table behind Os(), and the global darwin::bootstrap_port, which
 * RerootBootstrapPort replaces and SpawnUpdater hands to the child. A failed check ends the
 * process where it happens, so the code after it may count on it having passed.
 */
#include "chrome/updater/launcher/launcher.h"

#include <err.h>
#include <errno.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/mac/darwin/bsd_err.h"
#include "platform/mac/darwin/bsd_string.h"
#include "platform/mac/darwin/proc_info.h"
#include "platform/mac/darwin/system_info.h"
#include "velmora/product_settings.h"

namespace updater::launcher {
namespace {

// Built on first use and returned by reference, so SetLauncherOsForTesting overwrites the same
// table the launcher reads.
LauncherOs& Os() {
  static LauncherOs os = RealLauncherOs();
  return os;
}

// RaiseProcessLimit and RaiseLimit share the signature of `raise`, so one read, raise and write
// sequence serves both.
void RaiseResourceLimit(int resource,
                        darwin::ResourceLimit (*raise)(darwin::ResourceLimit, uint64_t, uint64_t),
                        uint64_t first,
                        uint64_t second) {
  darwin::ResourceLimit limit;
  if (Os().getrlimit(resource, &limit) != 0) {
    err(71, "can't set rlimit %d", resource);
  }
  limit = raise(limit, first, second);
  if (Os().setrlimit(resource, &limit) != 0) {
    err(71, "can't set rlimit %d", resource);
  }
}

int32_t ReadKernelInteger(const char* name) {
  int32_t value = 0;
  size_t length = sizeof(value);
  if (Os().sysctlbyname(name, &value, &length, nullptr, 0) != 0) {
    err(69, "can't get %s", name);
  }
  return value;
}

// Makes the startup namespace the bootstrap port of this process and of the updater it starts, so
// the updater does not live in the caller's login session.
void RerootBootstrapPort() {
  const darwin::mach_port_t task = darwin::mach_task_self();
  // The loop below releases each port it leaves, beginning with bootstrap_port itself. The extra
  // send right taken here pays for that first release, so the global keeps its own right until it
  // is replaced.
  darwin::kern_return_t result =
      Os().mach_port_mod_refs(task, darwin::bootstrap_port, darwin::MACH_PORT_RIGHT_SEND, 1);
  if (result != darwin::KERN_SUCCESS && result != darwin::KERN_INVALID_RIGHT) {
    errx(71, "can't add send count for bootstrap_port: %d", result);
  }
  darwin::mach_port_t port = darwin::bootstrap_port;
  darwin::mach_port_t parent = darwin::MACH_PORT_NULL;
  for (;;) {
    result = Os().bootstrap_parent(port, &parent);
    if (result != darwin::KERN_SUCCESS) {
      errx(77, "bootstrap_parent: %d", result);
    }
    // The root of the bootstrap tree is its own parent, which ends the climb.
    if (parent == port) {
      break;
    }
    Os().mach_port_deallocate(task, port);
    port = parent;
  }
  // The task's special port and the global are separate records. SpawnUpdater reads the global, so
  // both must change.
  Os().task_set_special_port(task, darwin::TASK_BOOTSTRAP_PORT, port);
  const darwin::mach_port_t old_port = darwin::bootstrap_port;
  darwin::bootstrap_port = port;
  Os().mach_port_deallocate(task, old_port);
  // The last lookup added a second right to the port just installed; dropping it leaves the one
  // the global holds. When the process starts at the root, the count goes 1, 2, 3 and back to 1.
  Os().mach_port_deallocate(task, parent);
}

void CheckExtendedAcl(const char* path, const darwin::uuid_t& root_uuid) {
  darwin::acl_t acl = Os().acl_get_link_np(path, darwin::kAclTypeExtended);
  if (acl == nullptr) {
    // CheckPathPrefix has already found the path with lstat, so ENOENT here means that it has no
    // extended ACL.
    if (errno == ENOENT) {
      return;
    }
    err(71, "couldn't get acl on %s", path);
  }
  darwin::acl_entry_t entry;
  // Darwin's acl_get_entry answers 0 for each entry it delivers and nonzero past the last one.
  for (int result = Os().acl_get_entry(acl, darwin::kAclFirstEntry, &entry); result == 0;
       result = Os().acl_get_entry(acl, darwin::kAclNextEntry, &entry)) {
    darwin::acl_tag_t tag;
    if (Os().acl_get_tag_type(entry, &tag) != 0) {
      err(71, "getting ACL tag for %s", path);
    }
    // Only allow entries can widen access, so others are skipped before their qualifier is
    // fetched.
    if (tag != darwin::kAclExtendedAllow) {
      continue;
    }
    void* qualifier = Os().acl_get_qualifier(entry);
    if (qualifier == nullptr) {
      err(71, "getting ACL qualifier for %s", path);
    }
    // The UUID is copied because its buffer is freed on the next line.
    const darwin::uuid_t who = *static_cast<darwin::uuid_t*>(qualifier);
    Os().acl_free(qualifier);
    if (who == root_uuid) {
      continue;
    }
    darwin::acl_permset_mask_t mask;
    if (Os().acl_get_permset_mask_np(entry, &mask) != 0) {
      err(71, "getting ACL perms for %s", path);
    }
    if (IsLooseAclEntry(tag, who, mask, root_uuid)) {
      errx(78, "loose permissions (extended ACL) on %s", path);
    }
  }
  Os().acl_free(acl);
}

void CheckPathPrefix(const char* prefix, const darwin::uuid_t& root_uuid) {
  struct stat info;
  if (Os().lstat(prefix, &info) != 0) {
    err(77, "can't stat %s", prefix);
  }
  // The link test comes first, because lstat describes the link and not its target, so the mode
  // and owner tests would say nothing about the target.
  if (S_ISLNK(info.st_mode)) {
    errx(72, "%s is a symlink", prefix);
  }
  // 022 covers the write bits of group and others: 0755 passes, while 0775 leaves 020 and exits.
  if ((info.st_mode & 022) != 0) {
    errx(72, "loose permissions (0%o) on %s", static_cast<unsigned>(info.st_mode & 07777), prefix);
  }
  if (info.st_uid != 0) {
    errx(78, "non-root user %u owns %s", static_cast<unsigned>(info.st_uid), prefix);
  }
  CheckExtendedAcl(prefix, root_uuid);
}

// Checks "/", then each longer prefix ending before a "/" or at the end, up to `path` itself.
void CheckPath(const char* path, const darwin::uuid_t& root_uuid) {
  // For "/a/b" this checks "/", "/a" and "/a/b". The folders count as much as the file, since a
  // user who can write to a folder can replace what lies in it.
  std::string prefix;
  for (size_t i = 0; path[i] != '\0'; ++i) {
    prefix += path[i];
    if (i == 0 || path[i + 1] == '/' || path[i + 1] == '\0') {
      CheckPathPrefix(prefix.c_str(), root_uuid);
    }
  }
}

void CheckCodeAt(const char* path, const char* create_failure, const char* verification_failure) {
  security::SecStaticCodeRef code = nullptr;
  security::OSStatus status =
      Os().static_code_create_with_path(path, security::kSecCSDefaultFlags, &code);
  if (status != security::errSecSuccess) {
    ExitWithStatus(69, status, create_failure);
  }
  // The code object is released before the result is examined, as neither outcome needs it any
  // longer.
  status = CheckUpdaterSignature(code);
  security::CFRelease(code);
  if (status != security::errSecSuccess) {
    ExitWithStatus(78, status, verification_failure);
  }
}

}  // namespace

// Designated initializers must follow the order of the fields in LauncherOs, and a field left out
// would be a null pointer. The getenv lambda is there because std::getenv returns char* while the
// field returns const char*.
LauncherOs RealLauncherOs() {
  return {
      .geteuid = ::geteuid,
      .getpid = ::getpid,
      .getenv = [](const char* name) -> const char* { return std::getenv(name); },
      .getpwuid = ::getpwuid,
      .proc_pidinfo = darwin::proc_pidinfo,
      .setuid = ::setuid,
      .setgid = ::setgid,
      .uname = darwin::uname,
      .sysctlbyname = darwin::sysctlbyname,
      .getrlimit = darwin::getrlimit,
      .setrlimit = darwin::setrlimit,
      .mach_port_mod_refs = darwin::mach_port_mod_refs,
      .bootstrap_parent = darwin::bootstrap_parent,
      .task_set_special_port = darwin::task_set_special_port,
      .mach_port_deallocate = darwin::mach_port_deallocate,
      .initgroups = ::initgroups,
      .mbr_uid_to_uuid = darwin::mbr_uid_to_uuid,
      .lstat = ::lstat,
      .acl_get_link_np = darwin::acl_get_link_np,
      .acl_get_entry = darwin::acl_get_entry,
      .acl_get_tag_type = darwin::acl_get_tag_type,
      .acl_get_qualifier = darwin::acl_get_qualifier,
      .acl_get_permset_mask_np = darwin::acl_get_permset_mask_np,
      .acl_free = darwin::acl_free,
      .static_code_create_with_path = security::SecStaticCodeCreateWithPath,
      .chdir = ::chdir,
      .posix_spawn = darwin::posix_spawn,
  };
}

void SetLauncherOsForTesting(const LauncherOs& os) {
  Os() = os;
}

// At most one flag is set: "--internal --test" gives internal alone, and an unknown or absent
// argument leaves both false.
Mode ModeFromArguments(int argc, const char* const* argv) {
  Mode mode;
  if (argc > 1 && argv[1] != nullptr) {
    mode.test = std::strcmp(argv[1], "--test") == 0;
    mode.internal = std::strcmp(argv[1], "--internal") == 0;
  }
  return mode;
}

// The clauses are joined by "and", so a signature must meet them all: an Apple-anchored chain, the
// two certificate fields, the team id and the bundle identifier.
std::string UpdaterRequirement() {
  return std::string("anchor apple generic") + " and " +
         "certificate 1[field.1.2.840.113635.100.6.2.6]" + " and " +
         "certificate leaf[field.1.2.840.113635.100.6.1.13]" + " and " +
         "certificate leaf[subject.OU] = \"" + velmora::settings::kCodeSigningTeamId + "\"" +
         " and " + "identifier \"" + kUpdaterBundleIdentifier + "\"";
}

// Only the number before the first dot decides: "16.0.0" passes, "15.6.0" gives 69, "16" without a
// dot gives 76 and an empty string gives 71.
ReleaseCheck CheckKernelRelease(const char* release) {
  char* end = nullptr;
  const long major = std::strtol(release, &end, 10);
  if (end == release) {
    return {71, "empty uname.release"};
  }
  if (*end != '.') {
    return {76, std::string("malformed uname.release (") + release + ")"};
  }
  if (major < 16) {
    return {69, "launcher requires macOS 10.12 or later"};
  }
  return {};
}

// The hard limit must not end up below the new soft one. With current 700/1000, maxproc 4000 and
// maxprocperuid 2600 the result is 2600/4000; a current 3000/5000 stays as it is.
darwin::ResourceLimit RaiseProcessLimit(darwin::ResourceLimit current,
                                        uint64_t maxproc,
                                        uint64_t maxprocperuid) {
  darwin::ResourceLimit raised = current;
  if (raised.rlim_cur < maxprocperuid) {
    raised.rlim_cur = maxprocperuid;
  }
  if (raised.rlim_max < maxproc || raised.rlim_max < raised.rlim_cur) {
    raised.rlim_max = std::max(maxproc, raised.rlim_cur);
  }
  return raised;
}

// For the row 256/10240, a current 128/4096 becomes 256/10240, while 20000/20000 is kept.
// Including the new soft value in the second max keeps hard at or above soft.
darwin::ResourceLimit RaiseLimit(darwin::ResourceLimit current,
                                 uint64_t soft_minimum,
                                 uint64_t hard_minimum) {
  darwin::ResourceLimit raised;
  raised.rlim_cur = std::max(current.rlim_cur, soft_minimum);
  raised.rlim_max = std::max({current.rlim_max, hard_minimum, raised.rlim_cur});
  return raised;
}

bool IsLooseAclEntry(darwin::acl_tag_t tag,
                     const darwin::uuid_t& qualifier,
                     darwin::acl_permset_mask_t mask,
                     const darwin::uuid_t& root_uuid) {
  return tag == darwin::kAclExtendedAllow && qualifier != root_uuid &&
         (mask & kWriteLikeRights) != 0;
}

void ExitWithStatus(int exit_status, int code, const char* message) {
  errx(exit_status, "%s: %d", message, code);
}

// The caller keeps ownership of `code`; only the requirement made here is released.
security::OSStatus CheckUpdaterSignature(security::SecStaticCodeRef code) {
  if (code == nullptr) {
    errx(70, "can't check signature that doesn't exist");
  }
  security::SecRequirementRef requirement = nullptr;
  security::OSStatus status = security::SecRequirementCreateWithString(
      UpdaterRequirement(), security::kSecCSDefaultFlags, &requirement);
  if (status != security::errSecSuccess) {
    ExitWithStatus(69, status, "can't create requirement");
  }
  // A running code object and a static one need different validity calls, so the object's type
  // picks the branch. The static flags apply only to code on disk.
  if (security::CFGetTypeID(code) == security::SecCodeGetTypeID()) {
    status = security::SecCodeCheckValidity(static_cast<security::SecCodeRef>(code),
                                            security::kSecCSDefaultFlags, requirement);
  } else {
    status = security::SecStaticCodeCheckValidity(code, kStaticValidityFlags, requirement);
  }
  security::CFRelease(requirement);
  return status;
}

void SpawnUpdater(bool system, bool test, bool internal, const char* executable) {
  if (Os().chdir("/") != 0) {
    err(72, "can't chdir to /");
  }
  umask(022);
  // A pending alarm survives exec, so one set by the caller could otherwise end the launcher
  // early.
  alarm(0);

  darwin::posix_spawnattr_t attributes;
  int result = darwin::posix_spawnattr_init(&attributes);
  if (result != 0) {
    darwin::errc(69, result, "can't init spawn attrs");
  }
  if ((result = darwin::posix_spawnattr_setflags(&attributes, kSpawnFlags)) != 0) {
    darwin::errc(71, result, "can't set spawn flags");
  }
  // Ignored signals and the signal mask pass through exec. Resetting both keeps the caller's
  // choices from reaching the updater.
  sigset_t all_signals;
  sigfillset(&all_signals);
  if ((result = darwin::posix_spawnattr_setsigdefault(&attributes, &all_signals)) != 0) {
    darwin::errc(71, result, "can't set default signal handlers");
  }
  sigset_t no_signals;
  sigemptyset(&no_signals);
  if ((result = darwin::posix_spawnattr_setsigmask(&attributes, &no_signals)) != 0) {
    darwin::errc(71, result, "can't clear signal mask");
  }
  const darwin::cpu_type_t preference = darwin::CPU_TYPE_ANY;
  size_t taken = 0;
  result = darwin::posix_spawnattr_setbinpref_np(&attributes, 1, &preference, &taken);
  if (result != 0 || taken != 1) {
    darwin::errc(71, result, "can't set CPU_TYPE_ANY binpref");
  }
  // On the root route this is the port RerootBootstrapPort installed; on the user route it is
  // still the caller's.
  result = darwin::posix_spawnattr_setspecialport_np(&attributes, darwin::bootstrap_port,
                                                     darwin::TASK_BOOTSTRAP_PORT);
  if (result != 0) {
    darwin::errc(71, result, "can't set bootstrap port");
  }

  darwin::posix_spawn_file_actions_t actions;
  if ((result = darwin::posix_spawn_file_actions_init(&actions)) != 0) {
    darwin::errc(69, result, "can't init file actions");
  }
  // The close-on-exec default flag closes every descriptor that no file action sets up, so all
  // three standard streams are made here.
  if ((result = darwin::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                                         O_RDONLY, 0)) != 0) {
    darwin::errc(71, result, "can't point /dev/null to stdin");
  }
  if ((result = darwin::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null",
                                                         O_WRONLY, 0)) != 0) {
    darwin::errc(71, result, "can't point stdout to /dev/null");
  }
  // File actions run in the order they were added, so stdout already points to /dev/null when it
  // is duplicated.
  if ((result = darwin::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO)) !=
      0) {
    darwin::errc(71, result, "can't point stderr to /dev/null (as dup2 of stdout)");
  }

  // Without `system` the fourth entry is null and ends the list early. A plain system start gives
  // "--server --service=update --system".
  const char* argv[] = {"VelmoraUpdater", test ? "--test" : "--server",
                        internal ? "--service=update-internal" : "--service=update",
                        system ? "--system" : nullptr, nullptr};
  const char* envp[] = {kChildEnvironment[0], kChildEnvironment[1], nullptr};
  // The null first argument discards the child's process id, as nothing here waits for it.
  result = Os().posix_spawn(nullptr, executable, &actions, &attributes,
                            const_cast<char* const*>(argv), const_cast<char* const*>(envp));
  if (result != 0) {
    darwin::errc(69, result, "posix_spawn failed");
  }
  darwin::posix_spawn_file_actions_destroy(&actions);
  darwin::posix_spawnattr_destroy(&attributes);
}

void SpawnUserUpdater(uid_t euid, bool test, bool internal) {
  // HOME wins over the password database, which is consulted only when the variable is unset.
  const char* home = Os().getenv("HOME");
  if (home == nullptr) {
    const struct passwd* entry = Os().getpwuid(euid);
    if (entry == nullptr || entry->pw_dir == nullptr) {
      err(71, "unable to find user homedir");
    }
    home = entry->pw_dir;
  }
  // strlcat appends to an existing string, so the buffer must start out empty. It returns the
  // length it wanted to build, so a result of 1024 or more means the path was cut off.
  char path[1024] = {};
  if (darwin::strlcat(path, home, sizeof(path)) >= sizeof(path)) {
    err(71, "path to homedir is too long");
  }
  if (darwin::strlcat(path, kUserRelativeExecutablePath, sizeof(path)) >= sizeof(path)) {
    err(71, "path to updater executable is too long");
  }
  SpawnUpdater(false, test, internal, path);
}

void SpawnSystemUpdater(bool test, bool internal) {
  darwin::proc_vnodepathinfo info;
  std::memset(&info, 0, sizeof(info));
  // proc_pidinfo answers the number of bytes it filled in, so anything but the full size is a
  // failure.
  if (Os().proc_pidinfo(Os().getpid(), darwin::PROC_PIDVNODEPATHINFO, 0, &info, sizeof(info)) !=
      static_cast<int>(sizeof(info))) {
    err(71, "proc_pidinfo");
  }
  // A root directory vnode is recorded only for a process under chroot, where the absolute paths
  // checked below would name other files.
  if (info.pvi_rdir.vip_vi.vi_type == darwin::kVnodeDirectory) {
    err(78, "chrooted");
  }

  // With an effective user of root, setuid also changes the real and saved ids, so the calling
  // user's id does not carry over to the updater.
  if (Os().setuid(0) != 0) {
    err(77, "can't setuid 0");
  }
  if (Os().setgid(0) != 0) {
    err(77, "can't setgid 0");
  }

  struct utsname name;
  if (Os().uname(&name) != 0) {
    err(71, "can't get uname");
  }
  const ReleaseCheck release = CheckKernelRelease(name.release);
  if (release.exit_status != 0) {
    errx(release.exit_status, "%s", release.message.c_str());
  }

  // Both values are read before the raise: maxproc feeds the hard limit and maxprocperuid the soft
  // one.
  const int32_t maxproc = ReadKernelInteger("kern.maxproc");
  const int32_t maxprocperuid = ReadKernelInteger("kern.maxprocperuid");
  RaiseResourceLimit(darwin::kRlimitNproc, RaiseProcessLimit, static_cast<uint64_t>(maxproc),
                     static_cast<uint64_t>(maxprocperuid));
  for (const LimitRow& row : kLimitTable) {
    RaiseResourceLimit(row.resource, RaiseLimit, row.soft_minimum, row.hard_minimum);
  }

  // This must come before SpawnUpdater, which copies the global port into the child's attributes.
  RerootBootstrapPort();

  // Replaces the supplementary groups inherited from the caller with root's.
  if (Os().initgroups("root", 0) != 0) {
    err(71, "can't initgroups");
  }
  darwin::uuid_t root_uuid;
  if (Os().mbr_uid_to_uuid(0, root_uuid) != 0) {
    err(71, "can't get root's uuid");
  }

  // CheckPath takes the first character as the root folder, so a relative path would make it check
  // the wrong names.
  if (kSystemExecutablePath[0] != '/') {
    errx(70, "path not absolute: %s", kSystemExecutablePath);
  }
  // Paths come before signatures: a signature result holds until the spawn only if other users
  // cannot replace the files in between.
  CheckPath(kSystemExecutablePath, root_uuid);

  CheckCodeAt(kSystemExecutablePath, "can't get code signing info for subprocess",
              "subprocess verification failed");
  // The executable and the bundle around it are verified separately, and each must meet the same
  // requirement.
  CheckCodeAt(kSystemBundlePath, "can't get code signing info for bundle",
              "bundle verification failed");

  SpawnUpdater(true, test, internal, kSystemExecutablePath);
}

// The effective id decides, not the real one, so a set-user-id root install takes the system route
// whoever starts it.
int LauncherMain(int argc, const char* const* argv) {
  const Mode mode = ModeFromArguments(argc, argv);
  const uid_t euid = Os().geteuid();
  if (euid != 0) {
    SpawnUserUpdater(euid, mode.test, mode.internal);
  } else {
    SpawnSystemUpdater(mode.test, mode.internal);
  }
  return 0;
}

}  // namespace updater::launcher
