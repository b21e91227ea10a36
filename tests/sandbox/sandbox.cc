/*
 * Runs a command through the sandbox_run program and collects its exit status and both output
 * streams. Run forks and executes the line built by CommandLine with three pipes as its standard
 * streams. A single poll loop then feeds the input and drains both outputs until the parent's
 * three pipe ends are closed, and only after that is the child waited for. A failed pipe or fork
 * returns status -1 with the reason in `err`.
 */
#include "tests/sandbox/sandbox.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "tests/sandbox/process_tree.h"

namespace sandbox {

namespace {

// The -1 left behind marks a stream as finished: Run's loop tests for it, poll ignores negative
// descriptors, and a second CloseFd does nothing.
void CloseFd(int* fd) {
  if (*fd >= 0)
    close(*fd);
  *fd = -1;
}

// Writing to a command that stopped reading must fail with EPIPE, not kill the test program, and
// the process-wide SIGPIPE handling is the caller's: block it for this thread and drop what the
// writes raised.
class ScopedSigpipeBlock {
 public:
  ScopedSigpipeBlock() {
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    // A SIGPIPE already pending at this point is not ours, and the destructor leaves it alone.
    sigpending(&pending_before_);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &old_mask_);
  }
  ~ScopedSigpipeBlock() {
    if (!sigismember(&pending_before_, SIGPIPE)) {
      sigset_t pipe_only;
      sigemptyset(&pipe_only);
      sigaddset(&pipe_only, SIGPIPE);
      // The zero timeout makes sigtimedwait return at once when nothing is pending. This has to
      // happen before the old mask is restored, or the signal would be delivered then.
      timespec zero = {0, 0};
      while (sigtimedwait(&pipe_only, nullptr, &zero) == SIGPIPE) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
  }

 private:
  sigset_t old_mask_;
  sigset_t pending_before_;
};

}  // namespace

std::string SandboxRunPath() {
  return VELMORA_SANDBOX_RUN_PATH;
}

std::vector<std::string> CommandLine(const Options& options, const std::vector<std::string>& argv) {
  std::vector<std::string> line = {SandboxRunPath()};
  if (options.net)
    line.push_back("--net");
  if (options.pid)
    line.push_back("--pid");
  for (const std::string& peer : options.peers) {
    line.push_back("--peer");
    line.push_back(peer);
  }
  for (const std::string& bind : options.binds) {
    line.push_back("--bind");
    line.push_back(bind);
  }
  line.push_back("--timeout");
  line.push_back(std::to_string(options.timeout_seconds));
  // Keeps an argv that starts with a dash from being read as options of sandbox_run.
  line.push_back("--");
  line.insert(line.end(), argv.begin(), argv.end());
  return line;
}

Result Run(const Options& options, const std::vector<std::string>& argv, const std::string& input) {
  Result result;
  std::vector<std::string> line = CommandLine(options, argv);
  // These pointers refer to the strings in `line`, which must stay unchanged until execv.
  std::vector<char*> exec_argv;
  for (std::string& arg : line)
    exec_argv.push_back(arg.data());
  exec_argv.push_back(nullptr);

  int in[2], out[2], err[2];
  // Close-on-exec drops the original descriptors in the child, while the dup2 copies stay open. If
  // the child kept in[1], it would never see the end of its own input.
  if (pipe2(in, O_CLOEXEC) != 0)
    return {-1, "", std::string("pipe: ") + strerror(errno)};
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return {-1, "", std::string("pipe: ") + strerror(errno)};
  }
  if (pipe2(err, O_CLOEXEC) != 0) {
    for (int fd : {in[0], in[1], out[0], out[1]})
      close(fd);
    return {-1, "", std::string("pipe: ") + strerror(errno)};
  }
  pid_t child = fork();
  if (child == 0) {
    // COMMAND starts with the signal state of a fresh process, whatever the test program changed.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec, so they are reset by hand. The calls for SIGKILL
    // and SIGSTOP fail, which does not matter.
    for (int signal_number = 1; signal_number < NSIG; ++signal_number)
      signal(signal_number, SIG_DFL);
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    execv(exec_argv[0], exec_argv.data());
    const char message[] = "sandbox::Run: cannot run sandbox_run\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof(message) - 1);
    (void)ignored;
    // _exit skips the exit handlers and stdio buffers inherited from the test program.
    _exit(127);
  }
  int saved_errno = errno;
  // While the parent held out[1] or err[1], its reads would never reach end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (child < 0) {
    for (int fd : {in[1], out[0], err[0]})
      close(fd);
    return {-1, "", std::string("fork: ") + strerror(saved_errno)};
  }

  ScopedSigpipeBlock sigpipe_block;
  int to_child = in[1];
  int from_out = out[0];
  int from_err = err[0];
  size_t written = 0;
  // Closing at once gives the command an immediate end of input. Otherwise writes must not block:
  // with 3 MB going through `cat`, both sides could wait on full pipes.
  if (input.empty())
    CloseFd(&to_child);
  else
    fcntl(to_child, F_SETFL, O_NONBLOCK);
  while (to_child >= 0 || from_out >= 0 || from_err >= 0) {
    pollfd fds[3] = {{to_child, POLLOUT, 0}, {from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR)
        continue;
      break;
    }
    // Any event counts, including the POLLERR raised when the reader is gone; the write then fails
    // with EPIPE and the pipe is closed.
    if (to_child >= 0 && fds[0].revents) {
      ssize_t size = write(to_child, input.data() + written, input.size() - written);
      if (size > 0)
        written += static_cast<size_t>(size);
      if ((size < 0 && errno != EAGAIN && errno != EINTR) || written == input.size())
        CloseFd(&to_child);
    }
    struct Reader {
      int* fd;
      short revents;
      std::string* text;
    };
    for (Reader reader : {Reader{&from_out, fds[1].revents, &result.out},
                          Reader{&from_err, fds[2].revents, &result.err}}) {
      if (*reader.fd < 0 || !reader.revents)
        continue;
      char buffer[65536];
      ssize_t size = read(*reader.fd, buffer, sizeof(buffer));
      if (size > 0)
        reader.text->append(buffer, static_cast<size_t>(size));
      else if (size == 0 || (errno != EAGAIN && errno != EINTR))
        CloseFd(reader.fd);
    }
  }
  // After a poll error some ends may still be open; closing them before waitpid keeps a child
  // blocked on a pipe from hanging both processes.
  for (int* fd : {&to_child, &from_out, &from_err})
    CloseFd(fd);
  int status = 0;
  // If waiting fails for another reason than EINTR, the captured output is returned with
  // `exit_status` still -1.
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR)
      return result;
  }
  result.exit_status = ShellStatus(status);
  return result;
}

}  // namespace sandbox
