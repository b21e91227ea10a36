#include "tests/sandbox/process_tree.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace sandbox {

namespace {

// Parent of `pid` from /proc/PID/stat, or -1 when it is gone. The command name may hold spaces and
// parentheses, so the fields are read after the last ')'.
pid_t ParentOf(const char* pid) {
  char path[64];
  snprintf(path, sizeof(path), "/proc/%s/stat", pid);
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return -1;
  char buffer[1024];
  ssize_t size = read(fd, buffer, sizeof(buffer) - 1);
  close(fd);
  if (size <= 0)
    return -1;
  buffer[size] = '\0';
  const char* close_paren = strrchr(buffer, ')');
  if (!close_paren)
    return -1;
  char state = 0;
  int parent = -1;
  if (sscanf(close_paren + 1, " %c %d", &state, &parent) != 2)
    return -1;
  return parent;
}

}  // namespace

std::vector<pid_t> Descendants(pid_t root) {
  std::multimap<pid_t, pid_t> children;
  if (DIR* proc = opendir("/proc")) {
    while (dirent* entry = readdir(proc)) {
      char* end = nullptr;
      long pid = strtol(entry->d_name, &end, 10);
      if (*end != '\0' || pid <= 0)
        continue;
      pid_t parent = ParentOf(entry->d_name);
      if (parent >= 0)
        children.emplace(parent, static_cast<pid_t>(pid));
    }
    closedir(proc);
  }
  std::vector<pid_t> found;
  std::vector<pid_t> pending = {root};
  while (!pending.empty()) {
    pid_t parent = pending.back();
    pending.pop_back();
    auto [begin, end] = children.equal_range(parent);
    for (auto it = begin; it != end; ++it) {
      found.push_back(it->second);
      pending.push_back(it->second);
    }
  }
  return found;
}

void KillDescendantsAndReap() {
  // Each pass kills what exists now; a fork that raced with it leaves an orphan that comes back to
  // us and is caught by the next pass. With no child left there can be no descendant either.
  for (;;) {
    for (pid_t pid : Descendants(getpid()))
      kill(pid, SIGKILL);
    int status = 0;
    if (waitpid(-1, &status, 0) < 0 && errno != EINTR)
      return;
  }
}

int ShellStatus(int wait_status) {
  if (WIFEXITED(wait_status))
    return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status))
    return 128 + WTERMSIG(wait_status);
  return 255;
}

}  // namespace sandbox
