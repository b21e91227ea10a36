/*
 * Starts children with posix_spawn and reaps them with waitpid. A Process keeps the pid until one
 * of its waits reaps the child, then drops to -1, because the system may give a reaped pid to
 * another process. The two output collectors start the child through LaunchIntoPipe, read the pipe
 * first and reap last: a child blocked on a full pipe would never end.
 */
#include "platform/base/launch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <thread>

#include "platform/base/monotonic_time.h"

extern char** environ;

namespace base {
namespace {

// A child ended by a signal has no exit status, so the signal is mapped above 128: SIGKILL (9)
// gives 137.
int ExitCodeFromStatus(int status) {
  if (WIFSIGNALED(status))
    return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// Reaps the child when it has ended; true with the exit code then.
bool TryReap(pid_t pid, int* exit_code) {
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid, &status, WNOHANG);
  } while (result < 0 && errno == EINTR);
  // waitpid answers 0 while the child runs and -1 on an error; both leave *exit_code untouched.
  if (result != pid)
    return false;
  if (exit_code)
    *exit_code = ExitCodeFromStatus(status);
  return true;
}

void AppendUpTo(std::string* output, const char* data, size_t size) {
  // With 1048000 bytes held and 8192 arriving, 576 are kept. The size test also keeps the
  // subtraction from wrapping.
  if (output->size() < kMaxAppOutput)
    output->append(data, std::min(size, kMaxAppOutput - output->size()));
}

// Reads what the pipe holds now; false at its end or on an error other than EAGAIN.
bool DrainAvailable(int fd, std::string* output) {
  char buffer[8192];
  for (;;) {
    // Needs a non-blocking descriptor: on a blocking one this read would wait for more output
    // instead of reporting EAGAIN.
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got > 0) {
      AppendUpTo(output, buffer, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR)
      continue;
    return got < 0 && errno == EAGAIN;
  }
}

// Starts `argv` with its standard output, and with `with_error` its standard error too, on a new
// pipe; answers the pipe's read end, or -1 when the child could not be started.
int LaunchIntoPipe(const std::vector<std::string>& argv, bool with_error, Process* process) {
  int fds[2];
  // O_CLOEXEC keeps both ends out of children that other threads start meanwhile. The copies made
  // by dup2 in this child do not carry the flag.
  if (::pipe2(fds, O_CLOEXEC) != 0)
    return -1;
  LaunchOptions options;
  options.fds_to_remap = {{fds[1], STDOUT_FILENO}};
  if (with_error)
    options.fds_to_remap.push_back({fds[1], STDERR_FILENO});
  *process = LaunchProcess(argv, options);
  ::close(fds[1]);
  // The parent's write end is closed by now on either outcome. Were it still open, reading would
  // never reach the end of the output.
  if (!process->IsValid()) {
    ::close(fds[0]);
    return -1;
  }
  return fds[0];
}

}  // namespace

Process& Process::operator=(Process&& other) noexcept {
  // Assigning an object to itself keeps its pid, since exchange returns the value before it is
  // stored back.
  pid_ = std::exchange(other.pid_, -1);
  return *this;
}

bool Process::WaitForExitWithTimeout(std::chrono::milliseconds timeout, int* exit_code) {
  if (!IsValid())
    return false;
  // A child that has already ended is reported here, even with a zero timeout and without opening
  // a pidfd.
  if (TryReap(pid_, exit_code)) {
    pid_ = -1;
    return true;
  }
  // A pidfd turns readable when the child ends, so the wait needs no polling loop.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  const int64_t now = MonotonicMicroseconds();
  // A negative timeout becomes 0, and a huge one is capped so that the deadline below cannot
  // overflow.
  const int64_t limit_ms =
      std::clamp<int64_t>(timeout.count(), 0, (std::numeric_limits<int64_t>::max() - now) / 1000);
  const int64_t deadline = now + limit_ms * 1000;
  for (;;) {
    // Rounds up, so 1 microsecond left still waits 1 ms instead of spinning; at the deadline the
    // result is 0. A wait longer than poll's int can hold is cut, and the loop goes round again.
    const int64_t left_ms = std::min<int64_t>((deadline - MonotonicMicroseconds() + 999) / 1000,
                                              std::numeric_limits<int>::max());
    if (pidfd >= 0) {
      pollfd entry = {pidfd, POLLIN, 0};
      if (left_ms > 0)
        ::poll(&entry, 1, static_cast<int>(left_ms));
    } else if (left_ms > 0) {
      // Without a pidfd the child is checked at least every 10 ms or so.
      SleepFor(std::chrono::milliseconds(std::min<int64_t>(left_ms, 10)));
    }
    if (TryReap(pid_, exit_code)) {
      if (pidfd >= 0)
        ::close(pidfd);
      pid_ = -1;
      return true;
    }
    // Tested after the reap, so a child that ends right at the deadline still counts as ended.
    if (left_ms <= 0)
      break;
  }
  if (pidfd >= 0)
    ::close(pidfd);
  return false;
}

bool Process::WaitForExit(int* exit_code) {
  if (!IsValid())
    return false;
  int status = 0;
  pid_t result;
  do {
    result = ::waitpid(pid_, &status, 0);
  } while (result < 0 && errno == EINTR);
  if (result != pid_)
    return false;
  pid_ = -1;
  if (exit_code)
    *exit_code = ExitCodeFromStatus(status);
  return true;
}

void Process::Terminate() {
  if (!IsValid())
    return;
  // The group first, so that the child's own children go too; its pid alone when it leads none.
  if (::getpgid(pid_) == pid_)
    ::kill(-pid_, SIGKILL);
  ::kill(pid_, SIGKILL);
  WaitForExit(nullptr);
  // WaitForExit clears the pid only when it succeeds; this covers a failed wait.
  pid_ = -1;
}

void Process::ReapWhenExited() {
  if (!IsValid())
    return;
  // The thread gets a copy of the pid and never touches this object, which may be gone before the
  // child ends.
  std::thread([pid = pid_] {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  pid_ = -1;
}

Process LaunchProcess(const std::vector<std::string>& argv, const LaunchOptions& options) {
  if (argv.empty()) {
    errno = EINVAL;
    return Process();
  }
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (::posix_spawn_file_actions_init(&actions) != 0)
    return Process();
  if (::posix_spawnattr_init(&attributes) != 0) {
    ::posix_spawn_file_actions_destroy(&actions);
    return Process();
  }
  // Holds the first error: once it is nonzero the remaining steps are skipped, down to the
  // cleanup.
  int result = 0;
  bool remapped[3] = {false, false, false};
  for (const auto& [from, to] : options.fds_to_remap) {
    if (to >= 0 && to <= 2)
      remapped[to] = true;
  }
  for (int fd = 0; fd <= 2 && result == 0; ++fd) {
    if (!remapped[fd])
      result = ::posix_spawn_file_actions_addopen(&actions, fd, "/dev/null",
                                                  fd == 0 ? O_RDONLY : O_WRONLY, 0);
  }
  for (const auto& [from, to] : options.fds_to_remap) {
    if (result == 0)
      result = ::posix_spawn_file_actions_adddup2(&actions, from, to);
  }
  // File actions run in the order they were added, so this must follow the dup2 calls. A pipe end
  // at descriptor 5 is first copied to 1, then closed here; the other way round there would be
  // nothing left to copy.
  if (result == 0)
    result = ::posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (result == 0 && !options.current_directory.empty())
    result = ::posix_spawn_file_actions_addchdir_np(&actions, options.current_directory.c_str());
  if (result == 0 && options.new_process_group) {
    result = ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group named by the child's own pid, which is what Terminate checks
    // before it kills the group.
    if (result == 0)
      result = ::posix_spawnattr_setpgroup(&attributes, 0);
  }

  // The pointers borrow the strings of argv and of the environment, which must stay unchanged
  // until posix_spawn returns. Both arrays end with a null pointer, as exec expects.
  std::vector<char*> args;
  for (const std::string& arg : argv)
    args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  std::vector<char*> env;
  if (options.environment) {
    for (const std::string& entry : *options.environment)
      env.push_back(const_cast<char*>(entry.c_str()));
    env.push_back(nullptr);
  }
  pid_t pid = -1;
  if (result == 0) {
    result = ::posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(),
                           options.environment ? env.data() : environ);
  }
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    // The posix_spawn functions return their error instead of setting errno, so it is copied
    // there, after the destroy calls that might change it.
    errno = result;
    return Process();
  }
  return Process(pid);
}

bool GetAppOutputWithExitCode(const std::vector<std::string>& argv,
                              std::string* output,
                              int* exit_code) {
  Process process;
  const int pipe = LaunchIntoPipe(argv, /*with_error=*/false, &process);
  if (pipe < 0)
    return false;
  output->clear();
  char buffer[4096];
  // Reads until every write end is closed and keeps all of it; kMaxAppOutput does not apply here.
  for (;;) {
    const ssize_t got = ::read(pipe, buffer, sizeof(buffer));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    output->append(buffer, static_cast<size_t>(got));
  }
  ::close(pipe);
  return process.WaitForExit(exit_code);
}

bool GetAppOutputAndErrorWithExitCode(const std::vector<std::string>& argv,
                                      std::string* output,
                                      int* exit_code) {
  Process process;
  const int pipe = LaunchIntoPipe(argv, /*with_error=*/true, &process);
  if (pipe < 0)
    return false;
  output->clear();
  ::fcntl(pipe, F_SETFL, O_NONBLOCK);
  // The child was not reaped yet, so its pid still names it.
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, process.Pid(), 0));
  for (;;) {
    pollfd entries[2] = {{pipe, POLLIN, 0}, {pidfd, POLLIN, 0}};
    // If no pidfd could be opened, only the pipe is watched and the loop ends with the output.
    const int ready = ::poll(entries, pidfd >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR)
      continue;
    if (ready < 0)
      break;
    // Any event counts, not just POLLIN: a closed pipe may report only POLLHUP, and the drain then
    // finds the end.
    if (entries[0].revents != 0 && !DrainAvailable(pipe, output))
      break;  // the end of the output
    if (pidfd >= 0 && entries[1].revents != 0) {
      // The child may have written between the drain above and its end. This last pass collects
      // that, then stops even if a grandchild still holds the pipe.
      DrainAvailable(pipe, output);
      break;
    }
  }
  if (pidfd >= 0)
    ::close(pidfd);
  ::close(pipe);
  return process.WaitForExit(exit_code);
}

std::string CommandLineString(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& arg : argv) {
    // Nothing is quoted, so {"a", "", "b"} gives two spaces between a and b.
    if (!line.empty())
      line += ' ';
    line += arg;
  }
  return line;
}

}  // namespace base
