// One request of the host: parse, dispatch to a command, and the reply text.
#ifndef TUNNEL_HOST_REQUEST_HANDLER_H_
#define TUNNEL_HOST_REQUEST_HANDLER_H_

#include <stdio.h>

#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "tunnel_host/host_paths.h"
#include "tunnel_host/shell_runner.h"

namespace tunnel_host {

inline constexpr char kReplyJsonException[] = R"({"error":"json exception"})";
inline constexpr char kReplyInvalidJson[] = R"({"error":"invalid json"})";
inline constexpr char kReplyInvalidType[] = R"({"error":"invalid type"})";
inline constexpr char kReplyNoParams[] = R"({"error":"invalid json, no 'params'"})";
inline constexpr char kReplyTrue[] = R"({"result":true})";
inline constexpr char kReplyFalse[] = R"({"result":false})";

struct HostContext {
  HostPaths paths;
  ShellRunner* shell = nullptr;
  // A local port the system hands out, or nullopt when the probe connection fails.
  std::function<std::optional<int>()> probe_port;
  std::ostream* diagnostics = &std::cerr;  // one-line reasons; never protocol bytes
};

// What a run ends with: the reply to write (none when the run ends without one) and the exit
// status.
struct Outcome {
  std::optional<std::string> reply;
  int exit_status = 0;
};

// Answers one request message (the bytes inside the framing). Sets PATH for the commands once the
// request names a "type".
Outcome HandleRequest(std::string_view message, const HostContext& context);

// Reads one framed request from `in` and answers it. Input that ends early gives no reply and exit
// status 1.
Outcome AnswerRequest(FILE* in, const HostContext& context);

// True when all four tools lie in `helpers_dir`: wg, wg-quick, wireguard-go and bash.
bool isWGInstalled(const std::string& helpers_dir);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_REQUEST_HANDLER_H_
