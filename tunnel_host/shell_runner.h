// Runs shell command lines and hands back what they print.
#ifndef TUNNEL_HOST_SHELL_RUNNER_H_
#define TUNNEL_HOST_SHELL_RUNNER_H_

#include <optional>
#include <string>

namespace tunnel_host {

// Runs `command` through /bin/sh (popen, mode "r") and returns its standard output, read in pieces
// of at most 1023 bytes; a NUL byte ends what a piece contributes. The exit status is ignored.
// Throws std::runtime_error("popen() failed!") when the shell cannot be started.
std::string exec(const char* command);

// The seam through which every command line of the host is run, so tests can see and answer them.
class ShellRunner {
 public:
  virtual ~ShellRunner() = default;
  // The command's output as exec() gives it; nullopt when the shell cannot be started.
  virtual std::optional<std::string> Run(const std::string& command) = 0;
};

// exec() itself; a shell that cannot be started is reported on standard error.
class PopenShellRunner : public ShellRunner {
 public:
  std::optional<std::string> Run(const std::string& command) override;
};

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_SHELL_RUNNER_H_
