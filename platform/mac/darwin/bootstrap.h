// The least of Mach that re-rooting a process's bootstrap port needs: a per-process table of send
// rights to bootstrap namespaces. A process starts with a right to its login session's namespace,
// whose parent is the startup namespace, which is its own parent.
#ifndef PLATFORM_MAC_DARWIN_BOOTSTRAP_H_
#define PLATFORM_MAC_DARWIN_BOOTSTRAP_H_

#include <cstdint>

namespace darwin {

using mach_port_t = uint32_t;
using kern_return_t = int;

inline constexpr mach_port_t MACH_PORT_NULL = 0;
inline constexpr kern_return_t KERN_SUCCESS = 0;
inline constexpr kern_return_t KERN_INVALID_ARGUMENT = 4;
inline constexpr kern_return_t KERN_INVALID_NAME = 15;
inline constexpr kern_return_t KERN_INVALID_RIGHT = 17;
inline constexpr kern_return_t KERN_UREFS_OVERFLOW = 19;
inline constexpr kern_return_t BOOTSTRAP_NOT_PRIVILEGED = 1100;

inline constexpr int MACH_PORT_RIGHT_SEND = 0;
inline constexpr int TASK_BOOTSTRAP_PORT = 4;

// Identities of the namespaces a port may name.
inline constexpr int kStartupNamespace = 1;
inline constexpr int kSessionNamespace = 2;

// The process's bootstrap port (a send right to its session's namespace at start).
extern mach_port_t bootstrap_port;

mach_port_t mach_task_self();

// Adds `delta` user references to the right `right` named `name`.
kern_return_t mach_port_mod_refs(mach_port_t task, mach_port_t name, int right, int delta);
// Drops one user reference of the send right `name`; the name dies with its last reference.
kern_return_t mach_port_deallocate(mach_port_t task, mach_port_t name);
// Answers a send right to the parent of the namespace `port` names. Needs an effective user of 0.
kern_return_t bootstrap_parent(mach_port_t port, mach_port_t* parent);
// Sets and reads the task's special ports (only TASK_BOOTSTRAP_PORT).
kern_return_t task_set_special_port(mach_port_t task, int which, mach_port_t port);
kern_return_t task_get_special_port(mach_port_t task, int which, mach_port_t* port);

// The namespace `name` refers to, or 0 when the name is dead; and its user references.
int NamespaceOfPortForTesting(mach_port_t name);
int UserReferencesForTesting(mach_port_t name);

}  // namespace darwin

#endif  // PLATFORM_MAC_DARWIN_BOOTSTRAP_H_
