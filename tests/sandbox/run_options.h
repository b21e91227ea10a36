#ifndef TESTS_SANDBOX_RUN_OPTIONS_H_
#define TESTS_SANDBOX_RUN_OPTIONS_H_

#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// What sandbox_run was asked to do, as read from its command line.
struct RunOptions {
  bool net = false;
  bool pid = false;
  std::vector<std::string> peers;
  std::vector<std::string> binds;
  int timeout_seconds = 600;  // 0: no limit.
  std::vector<std::string> command;
};

// Reads `args` (without the program name). On a bad command line returns nullopt and sets `error`
// to a one-line reason. --peer implies --net.
std::optional<RunOptions> ParseRunOptions(const std::vector<std::string>& args, std::string* error);

// Peer names become interface names ("veth-NAME", at most 15 bytes) and /run/netns entries.
bool IsValidPeerName(const std::string& name);

}  // namespace sandbox

#endif  // TESTS_SANDBOX_RUN_OPTIONS_H_
