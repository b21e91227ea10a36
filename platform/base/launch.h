// Starting child processes and waiting for them, in the shape of the platform's process helpers.
// A child never inherits a descriptor it was not given: standard input is /dev/null unless
// remapped, and everything above standard error is closed.
#ifndef PLATFORM_BASE_LAUNCH_H_
#define PLATFORM_BASE_LAUNCH_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace base {

struct LaunchOptions {
  // (parent descriptor, child descriptor 0, 1 or 2). Streams not named go to /dev/null.
  std::vector<std::pair<int, int>> fds_to_remap;
  // The whole environment as "NAME=value" entries when set; the parent's otherwise.
  std::optional<std::vector<std::string>> environment;
  // Working directory of the child; the parent's when empty.
  std::filesystem::path current_directory;
  // The child leads a process group of its own, so that the group can be ended as one.
  bool new_process_group = false;
};

// A started child; its pid is -1 when it could not be started.
class Process {
 public:
  Process() = default;
  explicit Process(pid_t pid) : pid_(pid) {}
  Process(Process&& other) noexcept : pid_(std::exchange(other.pid_, -1)) {}
  Process& operator=(Process&& other) noexcept;
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  // A child still running is left running; one that ended is reaped by the waits below.
  ~Process() = default;

  bool IsValid() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }

  // Waits up to `timeout` for the child to end and reaps it. True with *exit_code set when it
  // ended: its exit status, or 128 plus the signal that ended it. False when it still runs.
  bool WaitForExitWithTimeout(std::chrono::milliseconds timeout, int* exit_code);
  // Waits without limit.
  bool WaitForExit(int* exit_code);
  // Kills the child (and its whole group when it leads one) with SIGKILL and reaps it.
  void Terminate();
  // Leaves a child that still runs to itself: a background thread reaps it when it ends, so that no
  // zombie stays. The object is invalid afterwards.
  void ReapWhenExited();

 private:
  pid_t pid_ = -1;
};

// Starts argv[0] (a path, not searched on PATH) with `argv`. errno tells why when it fails.
Process LaunchProcess(const std::vector<std::string>& argv, const LaunchOptions& options = {});

// Runs `argv` to its end and collects what it wrote to standard output (standard error goes to
// /dev/null). False when it could not be started; *exit_code as for WaitForExitWithTimeout.
bool GetAppOutputWithExitCode(const std::vector<std::string>& argv,
                              std::string* output,
                              int* exit_code);

// The most output GetAppOutputAndErrorWithExitCode keeps; the rest is read and dropped.
inline constexpr size_t kMaxAppOutput = 1 << 20;

// Runs `argv` to its end with standard output and standard error merged into *output. False when
// it could not be started. Reading stops once the child has ended, so that a grandchild holding
// the pipe open cannot stall the caller.
bool GetAppOutputAndErrorWithExitCode(const std::vector<std::string>& argv,
                                      std::string* output,
                                      int* exit_code);

// The argument vector as one line for logs, each argument as it stands, separated by spaces.
std::string CommandLineString(const std::vector<std::string>& argv);

}  // namespace base

#endif  // PLATFORM_BASE_LAUNCH_H_
