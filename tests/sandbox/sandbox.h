#ifndef TESTS_SANDBOX_SANDBOX_H_
#define TESTS_SANDBOX_SANDBOX_H_

#include <string>
#include <vector>

namespace sandbox {

// The options of sandbox_run (see README.md); --peer implies --net.
struct Options {
  bool net = false;
  bool pid = false;
  std::vector<std::string> peers;
  std::vector<std::string> binds;
  int timeout_seconds = 600;
};

struct Result {
  // COMMAND's status, 124 on timeout, 125 when the sandbox was not made, -1 when sandbox_run
  // could not be started (`err` says why).
  int exit_status = -1;
  std::string out;
  std::string err;
};

// Runs argv through sandbox_run with the options; captures standard output and error; `input` is
// written to the command's standard input.
Result Run(const Options& options,
           const std::vector<std::string>& argv,
           const std::string& input = "");

// Path of the sandbox_run program (from the build).
std::string SandboxRunPath();

// The sandbox_run command line for `argv`: the program, its options, "--", then argv.
std::vector<std::string> CommandLine(const Options& options, const std::vector<std::string>& argv);

}  // namespace sandbox

#endif  // TESTS_SANDBOX_SANDBOX_H_
