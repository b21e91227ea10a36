/*
 * Collects spawn attributes and file actions in heap objects of its own and turns them into the
 * system's posix_spawn objects only when a child is started. The setters check their arguments and
 * record values, so no system call happens before posix_spawn. There, flags are translated bit by
 * bit, the recorded actions are replayed in order, and the temporary system objects are destroyed
 * after the start. A caller initialises an object, fills it, passes it to posix_spawn as often as
 * needed, and destroys it.
 */
#include "platform/mac/darwin/spawn.h"

#include <errno.h>
#include <spawn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace darwin {

// Target of the posix_spawnattr_t handle. The two signal sets have no initialiser here;
// posix_spawnattr_init empties them, so an object made any other way would carry indeterminate
// sets.
struct SpawnAttributes {
  short flags = 0;
  sigset_t default_signals;
  sigset_t mask;
  // Stays true when no preference is given, so a plain attribute object does not block the start.
  bool binary_preference_ok = true;
  mach_port_t bootstrap = MACH_PORT_NULL;
};

// Recorded actions in the order they were added. The order matters, because a later action can use
// a descriptor that an earlier one made.
struct SpawnFileActions {
  // One struct serves both kinds: kOpen uses fd, path, oflag and mode, while kDup2 uses fd and
  // newfd.
  struct Action {
    enum Kind { kOpen, kDup2 } kind;
    int fd;
    // An owned copy, so the caller's path need not outlive the add call.
    std::string path;
    int oflag;
    mode_t mode;
    int newfd;
  };
  std::vector<Action> actions;
};

namespace {

// The accepted bits; posix_spawnattr_setflags refuses a value with any other bit instead of
// ignoring it.
constexpr short kKnownFlags =
    kPosixSpawnSetSigDef | kPosixSpawnSetSigMask | kPosixSpawnSetSid | kPosixSpawnCloexecDefault;

// Replays the recorded actions into `out` and stops at the first error. A null `in` means no
// actions, yet `close_others` still applies.
int BuildFileActions(const SpawnFileActions* in,
                     bool close_others,
                     ::posix_spawn_file_actions_t* out) {
  int result = ::posix_spawn_file_actions_init(out);
  if (result != 0) {
    return result;
  }
  // Starts at 2 so that standard input, output and error are kept even without actions. An action
  // raises it by the descriptor it creates: for a dup2 from 9 to 5 that is 5, not 9, and closing
  // then begins at 6.
  int highest = 2;
  if (in != nullptr) {
    for (const auto& action : in->actions) {
      if (action.kind == SpawnFileActions::Action::kOpen) {
        result = ::posix_spawn_file_actions_addopen(out, action.fd, action.path.c_str(),
                                                    action.oflag, action.mode);
        highest = std::max(highest, action.fd);
      } else {
        result = ::posix_spawn_file_actions_adddup2(out, action.fd, action.newfd);
        highest = std::max(highest, action.newfd);
      }
      if (result != 0) {
        return result;
      }
    }
  }
  // Has to come after the replay, since closing first would take away descriptors that the dup2
  // actions still read from.
  if (close_others) {
    // Descriptors the actions made stay; everything above them goes. Below them, only those the
    // actions name exist in the launcher's use (0, 1, 2).
    result = ::posix_spawn_file_actions_addclosefrom_np(out, highest + 1);
  }
  return result;
}

}  // namespace

// Allocates the object that the handle points to; posix_spawnattr_destroy releases it. Calling
// this on a handle that is already initialised would leak the earlier object.
int posix_spawnattr_init(posix_spawnattr_t* attr) {
  if (attr == nullptr) {
    return EINVAL;
  }
  *attr = new SpawnAttributes;
  sigemptyset(&(*attr)->default_signals);
  sigemptyset(&(*attr)->mask);
  return 0;
}

int posix_spawnattr_destroy(posix_spawnattr_t* attr) {
  if (attr == nullptr || *attr == nullptr) {
    return EINVAL;
  }
  // The handle is nulled after the delete, so a second destroy or a later setter answers EINVAL
  // instead of reaching freed memory.
  delete *attr;
  *attr = nullptr;
  return 0;
}

// Replaces the whole flag set, so bits from an earlier call do not accumulate.
int posix_spawnattr_setflags(posix_spawnattr_t* attr, short flags) {
  if (attr == nullptr || *attr == nullptr || (flags & ~kKnownFlags) != 0) {
    return EINVAL;
  }
  (*attr)->flags = flags;
  return 0;
}

// The set is recorded whatever the flags say. It takes effect only with kPosixSpawnSetSigDef, as
// the mask does only with kPosixSpawnSetSigMask.
int posix_spawnattr_setsigdefault(posix_spawnattr_t* attr, const sigset_t* signals) {
  if (attr == nullptr || *attr == nullptr || signals == nullptr) {
    return EINVAL;
  }
  (*attr)->default_signals = *signals;
  return 0;
}

int posix_spawnattr_setsigmask(posix_spawnattr_t* attr, const sigset_t* mask) {
  if (attr == nullptr || *attr == nullptr || mask == nullptr) {
    return EINVAL;
  }
  (*attr)->mask = *mask;
  return 0;
}

// Does not fail for an architecture that cannot run; it records the fact and posix_spawn answers
// ENOEXEC. The first entry alone decides, and an empty list counts as no preference.
int posix_spawnattr_setbinpref_np(posix_spawnattr_t* attr,
                                  size_t count,
                                  const cpu_type_t* pref,
                                  size_t* ocount) {
  if (attr == nullptr || *attr == nullptr || (count > 0 && pref == nullptr)) {
    return EINVAL;
  }
  (*attr)->binary_preference_ok = count == 0 || pref[0] == CPU_TYPE_ANY;
  if (ocount != nullptr) {
    *ocount = count;
  }
  return 0;
}

int posix_spawnattr_setspecialport_np(posix_spawnattr_t* attr, mach_port_t port, int which) {
  if (attr == nullptr || *attr == nullptr || which != TASK_BOOTSTRAP_PORT) {
    return EINVAL;
  }
  // MACH_PORT_NULL is accepted without a lookup; another port must belong to a known namespace.
  if (port != MACH_PORT_NULL && NamespaceOfPortForTesting(port) == 0) {
    return EINVAL;
  }
  (*attr)->bootstrap = port;
  return 0;
}

int posix_spawn_file_actions_init(posix_spawn_file_actions_t* actions) {
  if (actions == nullptr) {
    return EINVAL;
  }
  *actions = new SpawnFileActions;
  return 0;
}

int posix_spawn_file_actions_destroy(posix_spawn_file_actions_t* actions) {
  if (actions == nullptr || *actions == nullptr) {
    return EINVAL;
  }
  delete *actions;
  *actions = nullptr;
  return 0;
}

int posix_spawn_file_actions_addopen(posix_spawn_file_actions_t* actions,
                                     int fd,
                                     const char* path,
                                     int oflag,
                                     mode_t mode) {
  if (actions == nullptr || *actions == nullptr || fd < 0 || path == nullptr) {
    return EINVAL;
  }
  (*actions)->actions.push_back({SpawnFileActions::Action::kOpen, fd, path, oflag, mode, -1});
  return 0;
}

// Equal numbers are allowed, as are descriptors not open yet: whether `fd` exists is found out
// only in the child.
int posix_spawn_file_actions_adddup2(posix_spawn_file_actions_t* actions, int fd, int newfd) {
  if (actions == nullptr || *actions == nullptr || fd < 0 || newfd < 0) {
    return EINVAL;
  }
  (*actions)->actions.push_back({SpawnFileActions::Action::kDup2, fd, {}, 0, 0, newfd});
  return 0;
}

// Errors come back as the return value, not through errno. Each step runs only while `result` is
// 0, and the cleanup at the end is shared by success and failure.
int posix_spawn(pid_t* pid,
                const char* path,
                const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attr,
                char* const argv[],
                char* const envp[]) {
  // A null pointer and a pointer to a null handle are treated alike: defaults apply.
  const SpawnAttributes* attributes = attr != nullptr ? *attr : nullptr;
  if (attributes != nullptr && !attributes->binary_preference_ok) {
    return ENOEXEC;  // no binary of the preferred architecture
  }
  ::posix_spawnattr_t system_attr;
  int result = ::posix_spawnattr_init(&system_attr);
  if (result != 0) {
    return result;
  }
  // Darwin's bits cannot be passed on as they are, since 0x0400 is not the system's value for a
  // new session. kPosixSpawnCloexecDefault has no system flag here and becomes a closing file
  // action instead.
  short system_flags = 0;
  const short flags = attributes != nullptr ? attributes->flags : 0;
  if (flags & kPosixSpawnSetSigDef)
    system_flags |= POSIX_SPAWN_SETSIGDEF;
  if (flags & kPosixSpawnSetSigMask)
    system_flags |= POSIX_SPAWN_SETSIGMASK;
  if (flags & kPosixSpawnSetSid)
    system_flags |= POSIX_SPAWN_SETSID;
  result = ::posix_spawnattr_setflags(&system_attr, system_flags);
  if (result == 0 && attributes != nullptr) {
    result = ::posix_spawnattr_setsigdefault(&system_attr, &attributes->default_signals);
  }
  if (result == 0 && attributes != nullptr) {
    result = ::posix_spawnattr_setsigmask(&system_attr, &attributes->mask);
  }
  ::posix_spawn_file_actions_t system_actions;
  bool actions_made = false;
  if (result == 0) {
    result = BuildFileActions(actions != nullptr ? *actions : nullptr,
                              (flags & kPosixSpawnCloexecDefault) != 0, &system_actions);
    actions_made = true;
  }
  if (result == 0) {
    result = ::posix_spawn(pid, path, &system_actions, &system_attr, argv, envp);
  }
  if (actions_made) {
    ::posix_spawn_file_actions_destroy(&system_actions);
  }
  ::posix_spawnattr_destroy(&system_attr);
  return result;
}

}  // namespace darwin
