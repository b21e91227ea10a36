// posix_spawn with Darwin's extensions: Darwin's flag values (including POSIX_SPAWN_SETSID and
// POSIX_SPAWN_CLOEXEC_DEFAULT), a binary preference and the child's bootstrap special port.
#ifndef PLATFORM_MAC_DARWIN_SPAWN_H_
#define PLATFORM_MAC_DARWIN_SPAWN_H_

#include <signal.h>
#include <sys/types.h>

#include <cstddef>

#include "platform/mac/darwin/bootstrap.h"

namespace darwin {

struct SpawnAttributes;
struct SpawnFileActions;
using posix_spawnattr_t = SpawnAttributes*;
using posix_spawn_file_actions_t = SpawnFileActions*;
using cpu_type_t = int;

inline constexpr short kPosixSpawnSetSigDef = 0x0004;
inline constexpr short kPosixSpawnSetSigMask = 0x0008;
inline constexpr short kPosixSpawnSetSid = 0x0400;
// Every descriptor that no file action names is closed in the child.
inline constexpr short kPosixSpawnCloexecDefault = 0x4000;

inline constexpr cpu_type_t CPU_TYPE_ANY = -1;

// Each answers 0 or an errno value, as posix_spawn's functions do.
int posix_spawnattr_init(posix_spawnattr_t* attr);
int posix_spawnattr_destroy(posix_spawnattr_t* attr);
int posix_spawnattr_setflags(posix_spawnattr_t* attr, short flags);
int posix_spawnattr_setsigdefault(posix_spawnattr_t* attr, const sigset_t* signals);
int posix_spawnattr_setsigmask(posix_spawnattr_t* attr, const sigset_t* mask);
// Takes the first `count` preferences; *ocount gets how many were taken. Only CPU_TYPE_ANY runs
// here.
int posix_spawnattr_setbinpref_np(posix_spawnattr_t* attr,
                                  size_t count,
                                  const cpu_type_t* pref,
                                  size_t* ocount);
int posix_spawnattr_setspecialport_np(posix_spawnattr_t* attr, mach_port_t port, int which);

int posix_spawn_file_actions_init(posix_spawn_file_actions_t* actions);
int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t* actions);
int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* actions,
                                     int fd,
                                     const char* path,
                                     int oflag,
                                     mode_t mode);
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* actions, int fd, int newfd);

// Starts `path`; `pid` may be null. The child is not waited for.
int posix_spawn(pid_t* pid,
                const char* path,
                const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attr,
                char* const argv[],
                char* const envp[]);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_SPAWN_H_
