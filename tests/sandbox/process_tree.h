#ifndef TESTS_SANDBOX_PROCESS_TREE_H_
#define TESTS_SANDBOX_PROCESS_TREE_H_

#include <sys/types.h>

#include <vector>

namespace sandbox {

// Every process below `root` in the tree that /proc shows (zombies included), not `root` itself.
std::vector<pid_t> Descendants(pid_t root);

// SIGKILLs every descendant of the calling process and reaps them until it has no child left. The
// caller must be a child subreaper, so that orphans come back to it instead of escaping to init.
void KillDescendantsAndReap();

// The exit status a shell would report for a wait() status: the code, or 128 + the signal.
int ShellStatus(int wait_status);

}  // namespace sandbox

#endif  // TESTS_SANDBOX_PROCESS_TREE_H_
