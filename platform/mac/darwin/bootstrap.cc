/*
 * Keeps a process-wide table of port names, each standing for a counted send right to one
 * namespace. bootstrap_parent adds rights to the table, mach_port_mod_refs changes their counts or
 * removes them, and the special-port functions record which name is the task's bootstrap port. The
 * table has no lock of its own, so calls from several threads need outside serialisation. The
 * global bootstrap_port is separate from the special port: setting one does not update the other.
 */
#include "platform/mac/darwin/bootstrap.h"

#include <unistd.h>

#include <map>

namespace darwin {
namespace {

constexpr mach_port_t kTaskSelf = 0x103;
constexpr mach_port_t kInitialBootstrapName = 0x807;

struct SendRight {
  int name_space;
  int user_references;
};

struct PortSpace {
  // The one right present at start has the name that task_bootstrap and the global bootstrap_port
  // also start with.
  std::map<mach_port_t, SendRight> rights = {{kInitialBootstrapName, {kSessionNamespace, 1}}};
  mach_port_t next_name = 0x907;
  mach_port_t task_bootstrap = kInitialBootstrapName;
};

PortSpace& Space() {
  static PortSpace space;
  return space;
}

// Mach hands out one name per port in a space: a second right to the same port adds a reference.
mach_port_t InsertSendRight(int name_space) {
  PortSpace& space = Space();
  for (auto& [name, right] : space.rights) {
    if (right.name_space == name_space) {
      ++right.user_references;
      return name;
    }
  }
  const mach_port_t name = space.next_name;
  // The counter is not moved back when a right is erased, so a dead name is not handed out again
  // at once: the first new name is 0x907, the next 0xa07.
  space.next_name += 0x100;
  space.rights[name] = {name_space, 1};
  return name;
}

}  // namespace

mach_port_t bootstrap_port = kInitialBootstrapName;

mach_port_t mach_task_self() {
  return kTaskSelf;
}

kern_return_t mach_port_mod_refs(mach_port_t task, mach_port_t name, int right, int delta) {
  if (task != kTaskSelf) {
    return KERN_INVALID_ARGUMENT;
  }
  auto it = Space().rights.find(name);
  if (it == Space().rights.end()) {
    return KERN_INVALID_NAME;
  }
  if (right != MACH_PORT_RIGHT_SEND) {
    return KERN_INVALID_RIGHT;
  }
  // The sum is taken in long long so that a large delta cannot overflow int before the range
  // checks. A count of 1 with a delta of -2 gives -1, which is refused with the count unchanged.
  const long long references = static_cast<long long>(it->second.user_references) + delta;
  if (references < 0) {
    return KERN_INVALID_ARGUMENT;
  }
  if (references > 0xfffe) {
    return KERN_UREFS_OVERFLOW;
  }
  if (references == 0) {
    Space().rights.erase(it);
  } else {
    it->second.user_references = static_cast<int>(references);
  }
  return KERN_SUCCESS;
}

kern_return_t mach_port_deallocate(mach_port_t task, mach_port_t name) {
  return mach_port_mod_refs(task, name, MACH_PORT_RIGHT_SEND, -1);
}

// The parent is the same for both namespaces, so the right's own namespace is not consulted. Each
// success adds a reference for the caller to drop: two calls give the same name with a count of 2.
kern_return_t bootstrap_parent(mach_port_t port, mach_port_t* parent) {
  auto it = Space().rights.find(port);
  if (it == Space().rights.end() || parent == nullptr) {
    return KERN_INVALID_NAME;
  }
  if (geteuid() != 0) {
    return BOOTSTRAP_NOT_PRIVILEGED;
  }
  *parent = InsertSendRight(kStartupNamespace);
  return KERN_SUCCESS;
}

kern_return_t task_set_special_port(mach_port_t task, int which, mach_port_t port) {
  if (task != kTaskSelf || which != TASK_BOOTSTRAP_PORT) {
    return KERN_INVALID_ARGUMENT;
  }
  if (port != MACH_PORT_NULL && Space().rights.count(port) == 0) {
    return KERN_INVALID_NAME;
  }
  // Only the name is stored and no reference is added, so the caller's reference has to last as
  // long as the setting is used.
  Space().task_bootstrap = port;
  return KERN_SUCCESS;
}

kern_return_t task_get_special_port(mach_port_t task, int which, mach_port_t* port) {
  if (task != kTaskSelf || which != TASK_BOOTSTRAP_PORT || port == nullptr) {
    return KERN_INVALID_ARGUMENT;
  }
  *port = Space().task_bootstrap;
  return KERN_SUCCESS;
}

int NamespaceOfPortForTesting(mach_port_t name) {
  auto it = Space().rights.find(name);
  return it == Space().rights.end() ? 0 : it->second.name_space;
}

int UserReferencesForTesting(mach_port_t name) {
  auto it = Space().rights.find(name);
  return it == Space().rights.end() ? 0 : it->second.user_references;
}

}  // namespace darwin
