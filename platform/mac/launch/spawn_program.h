// Starting a program directly, each argument its own.
#ifndef PLATFORM_MAC_LAUNCH_SPAWN_PROGRAM_H_
#define PLATFORM_MAC_LAUNCH_SPAWN_PROGRAM_H_

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace mac {

// Runs `program` with `argv` (argv[0] first) and this process's environment, in a new session when
// `new_session`. Answers the child's id, or nullopt with errno set when it could not be started (a
// missing or non-executable program included). The child is not waited for.
std::optional<pid_t> SpawnProgram(const std::filesystem::path& program,
                                  const std::vector<std::string>& argv,
                                  bool new_session);

}  // namespace mac

#endif  // PLATFORM_MAC_LAUNCH_SPAWN_PROGRAM_H_
