/*
 * Starts programs with posix_spawn and collects their exit codes, noticing the end through a pidfd
 * where there is one and through waitpid otherwise. A Process owns its pidfd and the duty to reap
 * its pid: a successful WaitForExitWithTimeout, or ReapWhenExited, takes care of that and clears
 * the pid, since the system may hand the number out again. GetAppOutputAndErrorWithExitCode joins
 * the pieces: it launches with a pipe, drains it until the output or the child ends, and reaps
 * last.
 */
#include "platform/base/child_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <utility>

extern char** environ;

namespace base {
namespace {

// Folds a wait status into one number as shells do: exit(3) gives 3, and death by signal 9 gives
// 128 + 9 = 137.
int ExitCodeOf(int status) {
  if (WIFEXITED(status))
    return WEXITSTATUS(status);
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return -1;
}

ScopedFD OpenPidfd(pid_t pid) {
#ifdef SYS_pidfd_open
  return ScopedFD(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
#else
  return ScopedFD();
#endif
}

// Reaps `pid` when it has ended; true with its exit code then.
bool TryReap(pid_t pid, int* exit_code) {
  int status = 0;
  pid_t got;
  do {
    got = waitpid(pid, &status, WNOHANG);
  } while (got < 0 && errno == EINTR);
  if (got == pid) {
    *exit_code = ExitCodeOf(status);
    return true;
  }
  if (got < 0) {  // not ours to wait for (or already reaped)
    *exit_code = -1;
    return true;
  }
  return false;
}

// Polls `fd` until it is readable or `deadline` passes, retrying interrupted polls with the time
// that is left. True when readable.
bool PollReadable(int fd, std::chrono::steady_clock::time_point deadline) {
  while (true) {
    // The time left is worked out anew on each pass, so repeated signals cannot stretch the wait
    // past the deadline; a deadline already past still polls once with 0.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd entry = {fd, POLLIN, 0};
    const int ready = poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
    if (ready > 0)
      return true;
    if (ready == 0 || errno != EINTR)
      return false;
  }
}

void Append(std::string* output, const char* data, size_t size) {
  // With 1,048,000 bytes held and 8192 arriving, 576 are kept. DrainAvailable reads on past the
  // limit, so the child does not block on a full pipe.
  if (output->size() < kMaxAppOutput)
    output->append(data, std::min(size, kMaxAppOutput - output->size()));
}

// Reads what the pipe holds now; false at its end or on an error other than EAGAIN.
bool DrainAvailable(int fd, std::string* output) {
  char buffer[8192];
  while (true) {
    const ssize_t got = read(fd, buffer, sizeof(buffer));
    if (got > 0) {
      Append(output, buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR)
      continue;
    return got < 0 && errno == EAGAIN;
  }
}

}  // namespace

Process::Process(pid_t pid, ScopedFD pidfd) : pid_(pid), pidfd_(std::move(pidfd)) {}

Process::Process(Process&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)), pidfd_(std::move(other.pidfd_)) {}

Process& Process::operator=(Process&& other) noexcept {
  pid_ = std::exchange(other.pid_, -1);
  pidfd_ = std::move(other.pidfd_);
  return *this;
}

bool Process::WaitForExitWithTimeout(std::chrono::milliseconds timeout, int* exit_code) {
  if (!IsValid())
    return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool ended = false;
  if (pidfd_.is_valid()) {
    ended = PollReadable(pidfd_.get(), deadline) && TryReap(pid_, exit_code);
  } else {
    // Without a pidfd, look every few milliseconds.
    while (!(ended = TryReap(pid_, exit_code)) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (ended) {
    pid_ = -1;
    pidfd_.reset();
  }
  return ended;
}

void Process::ReapWhenExited() {
  if (!IsValid())
    return;
  // The lambda copies the pid because the member is cleared right below and the object may be gone
  // before the detached thread finishes.
  std::thread([pid = pid_] {
    int status;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  pid_ = -1;
  pidfd_.reset();
}

Process LaunchProcess(const std::vector<std::string>& argv, const LaunchOptions& options) {
  if (argv.empty()) {
    errno = EINVAL;
    return Process();
  }
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions) != 0)
    return Process();
  int result = 0;
  if (options.null_stdin)
    result = posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (result == 0 && options.output_fd >= 0) {
    result = posix_spawn_file_actions_adddup2(&actions, options.output_fd, STDOUT_FILENO);
    if (result == 0)
      result = posix_spawn_file_actions_adddup2(&actions, options.output_fd, STDERR_FILENO);
  }
  // Closing from 3 upward must come after the dup2 actions, which run in the order added and still
  // need output_fd.
  if (result == 0)
    result = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t pid = -1;
  if (result == 0)
    result = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, so it is copied there for the
  // caller.
  if (result != 0) {
    errno = result;
    return Process();
  }
  // The child is not reaped before this, so its pid cannot have been reused.
  return Process(pid, OpenPidfd(pid));
}

bool GetAppOutputAndErrorWithExitCode(const std::vector<std::string>& argv,
                                      std::string* output,
                                      int* exit_code) {
  output->clear();
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0)
    return false;
  ScopedFD read_end(fds[0]);
  ScopedFD write_end(fds[1]);
  Process process = LaunchProcess(argv, {.null_stdin = true, .output_fd = write_end.get()});
  // The parent's copy must go, or the pipe would never report its end while this function reads.
  write_end.reset();
  if (!process.IsValid())
    return false;
  // DrainAvailable reads until EAGAIN; without this it would block whenever the pipe is empty but
  // still open.
  fcntl(read_end.get(), F_SETFL, O_NONBLOCK);

  const int pidfd = process.Pidfd();
  while (true) {
    pollfd entries[2] = {{read_end.get(), POLLIN, 0}, {pidfd, POLLIN, 0}};
    const int ready = poll(entries, pidfd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      break;
    if (entries[0].revents != 0 && !DrainAvailable(read_end.get(), output))
      break;  // end of output
    if (pidfd >= 0 && entries[1].revents != 0) {
      // Output written just before the exit may still sit in the pipe, so one last drain picks it
      // up.
      DrainAvailable(read_end.get(), output);
      break;
    }
  }
  int status = 0;
  while (waitpid(process.Pid(), &status, 0) < 0) {
    if (errno != EINTR) {
      *exit_code = -1;
      return true;
    }
  }
  *exit_code = ExitCodeOf(status);
  return true;
}

}  // namespace base
