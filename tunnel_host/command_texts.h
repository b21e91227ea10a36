// The command lines the host runs: the privileged wg-quick runs through osascript and the tunnel
// process test.
#ifndef TUNNEL_HOST_COMMAND_TEXTS_H_
#define TUNNEL_HOST_COMMAND_TEXTS_H_

#include <string>
#include <string_view>

namespace tunnel_host {

// Non-empty output means a process named wireguard-go runs.
inline constexpr char kTunnelProcessTest[] = "ps -A | grep wireguard-go | grep -v grep";

// Each builder pastes `config_path` unquoted into a shell, AppleScript and bash text: the path must
// hold no blank, quote or backslash (the shipped program passes the fixed /tmp/wg98.conf).
std::string ConnectCommand(std::string_view config_path);
std::string DisconnectCommand(std::string_view config_path);
std::string ReconnectCommand(std::string_view config_path);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_COMMAND_TEXTS_H_
