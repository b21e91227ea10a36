#include "tunnel_host/monitor.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tunnel_host/command_texts.h"
#include "tunnel_host/host_files.h"
#include "tunnel_host/host_paths.h"

namespace tunnel_host {
namespace {

// Only a command that ran counts: without a shell nothing is known about the tunnel or the user.
bool RanAndPrintedNothing(const std::optional<std::string>& output) {
  return output && output->empty();
}

void Report(const MonitorOptions& options, const std::string& line) {
  if (options.diagnostics) {
    *options.diagnostics << "tunnel_host monitor: " << line << std::endl;
  }
}

// The monitor holds nothing of the browser's pipes: the browser waits for the end of the host's
// output, and the monitor may outlive the answering run by hours.
void DetachFromRequestPipes() {
  int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null_fd < 0) {
    close(STDIN_FILENO);
    close(STDOUT_FILENO);
    return;
  }
  dup2(null_fd, STDIN_FILENO);
  dup2(null_fd, STDOUT_FILENO);
  if (null_fd > STDERR_FILENO) {
    close(null_fd);
  }
}

// Removes `path` only while it still names the FIFO open as `fd`, so that a monitor never removes a
// FIFO that a later monitor made.
void RemoveIfStillOpen(const std::string& path, int fd) {
  struct stat open_fifo, named;
  if (fstat(fd, &open_fifo) == 0 && lstat(path.c_str(), &named) == 0 &&
      open_fifo.st_dev == named.st_dev && open_fifo.st_ino == named.st_ino) {
    unlink(path.c_str());
  }
}

}  // namespace

void SendSignal(const std::string& fifo_path, MonitorSignal code) {
  int fd = open(fifo_path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  if (IsOwnFifo(fd)) {
    // The reader may go away between open and write; that must not end the answering run.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    int32_t value = code;
    [[maybe_unused]] ssize_t written = write(fd, &value, sizeof(value));
    sigaction(SIGPIPE, &previous, nullptr);
  }
  close(fd);
}

void RunMonitorLoop(int fifo_fd, const MonitorOptions& options) {
  bool watching = false;
  bool quit = false;
  while (!quit) {
    int32_t code = 0;
    ssize_t n = read(fifo_fd, &code, sizeof(code));
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) {
        continue;  // a writer has the FIFO open and is about to write
      }
      Report(options, "cannot read the FIFO; ending");
      break;
    }
    switch (code) {
      case kStartWatching:
        watching = true;
        break;
      case kQuit:
        quit = true;
        watching = false;
        break;
      case kStopWatching:
        watching = false;
        break;
      default:
        break;
    }
    if (quit) {
      break;
    }
    if (watching) {
      std::optional<std::string> processes = options.shell->Run(kTunnelProcessTest);
      if (RanAndPrintedNothing(processes) && IsOwnRegularFile(options.status_path)) {
        if (!IsSafeForPrivilegedRun(options.config_path)) {
          Report(options, "not reconnecting: " + options.config_path +
                              " is not a private regular file of this user");
        } else {
          std::optional<std::string> output =
              options.shell->Run(ReconnectCommand(options.config_path));
          if (RanAndPrintedNothing(output)) {  // the user declined
            unlink(options.status_path.c_str());
            break;
          }
        }
      }
    }
    options.pause();
  }
}

int RunMonitor(const MonitorOptions& options) {
  // Only the process whose own mkfifo made the FIFO runs the loop: two first runs started together
  // both find no FIFO, and the one that lost would wait on a FIFO that nobody writes to once the
  // winner has removed it.
  if (mkfifo(options.fifo_path.c_str(), 0700) != 0) {
    return 1;
  }
  setenv("PATH", kSearchPath, 1);
  int fd = open(options.fifo_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || !IsOwnFifo(fd)) {
    if (fd >= 0) {
      close(fd);
    }
    // Never remove what another user put there.
    if (IsOwnFifo(options.fifo_path)) {
      unlink(options.fifo_path.c_str());
    }
    return 1;
  }
  RunMonitorLoop(fd, options);
  RemoveIfStillOpen(options.fifo_path, fd);
  close(fd);
  return 1;
}

int makeChild(const MonitorOptions& options) {
  struct stat st;
  if (lstat(options.fifo_path.c_str(), &st) == 0) {
    if (!(S_ISFIFO(st.st_mode) && st.st_uid == geteuid())) {
      Report(options, "no monitor: " + options.fifo_path + " is not a FIFO of this user");
    }
    return 0;
  }
  pid_t pid = fork();
  if (pid != 0) {
    return 0;  // the answering process, with or without a monitor
  }
  DetachFromRequestPipes();
  return RunMonitor(options);
}

}  // namespace tunnel_host
