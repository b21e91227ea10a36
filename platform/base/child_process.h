// Child programs: starting one, waiting for it with a limit, leaving it to end on its own without a
// zombie, and running one to completion while collecting what it prints.
#ifndef PLATFORM_BASE_CHILD_PROCESS_H_
#define PLATFORM_BASE_CHILD_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/base/scoped_fd.h"

namespace base {

struct LaunchOptions {
  // Standard input comes from /dev/null instead of the parent's.
  bool null_stdin = false;
  // When not -1, standard output and standard error both go to this descriptor; otherwise the
  // parent's are inherited. No other descriptor is inherited.
  int output_fd = -1;
};

// A started child. Destroying it neither waits for nor ends the process.
class Process {
 public:
  Process() = default;
  Process(pid_t pid, ScopedFD pidfd);
  Process(Process&& other) noexcept;
  Process& operator=(Process&& other) noexcept;
  ~Process() = default;

  bool IsValid() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Readable once the child has ended; -1 where the kernel offers no pidfd.
  int Pidfd() const { return pidfd_.get(); }

  // Waits up to `timeout` for the child to end and reaps it. True, with its exit code in *exit_code
  // (128 + N when signal N ended it), when it ended in time; false while it still runs.
  bool WaitForExitWithTimeout(std::chrono::milliseconds timeout, int* exit_code);

  // Leaves a child that still runs to itself: a background thread reaps it when it ends, so that no
  // zombie stays. The object is invalid afterwards.
  void ReapWhenExited();

 private:
  pid_t pid_ = -1;
  ScopedFD pidfd_;  // invalid where the kernel offers none
};

// Starts argv[0] (an absolute path) with argv; invalid with errno set when it cannot be started.
Process LaunchProcess(const std::vector<std::string>& argv, const LaunchOptions& options = {});

// The most output GetAppOutputAndErrorWithExitCode keeps; the rest is read and dropped.
inline constexpr size_t kMaxAppOutput = 1 << 20;

// Runs argv to its end with standard input from /dev/null and standard output and error merged
// into *output. False when it could not be started. Stops reading when the child has ended, so a
// grandchild that holds the pipe open cannot stall the caller.
bool GetAppOutputAndErrorWithExitCode(const std::vector<std::string>& argv,
                                      std::string* output,
                                      int* exit_code);

}  // namespace base

#endif  // PLATFORM_BASE_CHILD_PROCESS_H_
