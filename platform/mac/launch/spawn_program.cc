/*
 * Wraps posix_spawn: builds a null-terminated argument array that borrows the caller's strings,
 * asks for a new session if wanted, and reports failure through errno.
 */
#include "platform/mac/launch/spawn_program.h"

#include <errno.h>
#include <spawn.h>

extern char** environ;

namespace mac {

std::optional<pid_t> SpawnProgram(const std::filesystem::path& program,
                                  const std::vector<std::string>& argv,
                                  bool new_session) {
  std::vector<char*> pointers;
  pointers.reserve(argv.size() + 1);
  for (const std::string& arg : argv)
    pointers.push_back(const_cast<char*>(arg.c_str()));
  pointers.push_back(nullptr);

  posix_spawnattr_t attributes;
  int error = posix_spawnattr_init(&attributes);
  if (error != 0) {
    errno = error;
    return std::nullopt;
  }
  if (new_session)
    error = posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = -1;
  if (error == 0)
    error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) {
    // The posix_spawn functions return their error instead of setting errno. It is stored after
    // the destroy call, which could otherwise overwrite it.
    errno = error;
    return std::nullopt;
  }
  return pid;
}

}  // namespace mac
