/*
 * Turns one request message into an Outcome by parsing it, choosing a command from its "type"
 * string and rewording JSON exceptions as a fixed reply. Connect, Status and Disconnect work on
 * the same configuration file, status file and FIFO from HostContext: a connect writes the files,
 * Status reads the status file back and Disconnect deletes it. A shell run succeeds when it
 * printed something, so empty output means failure in all three commands.
 */
#include "tunnel_host/request_handler.h"

#include <stdlib.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tunnel_host/command_texts.h"
#include "tunnel_host/connect_params.h"
#include "tunnel_host/framing.h"
#include "tunnel_host/host_files.h"
#include "tunnel_host/monitor.h"

namespace tunnel_host {
namespace {

using nlohmann::json;

Outcome Reply(std::string text) {
  return Outcome{std::move(text), 0};
}

// A shell that could not be started counts as a command that printed nothing.
bool Empty(const std::optional<std::string>& output) {
  return !output || output->empty();
}

void Report(const HostContext& context, const std::string& line) {
  *context.diagnostics << "tunnel_host: " << line << std::endl;
}

Outcome Connect(const json& request, const HostContext& context) {
  auto params = request.find("params");
  if (params == request.end()) {
    return Reply(kReplyNoParams);
  }
  std::optional<int> port = context.probe_port();
  // A failed probe ends the run with no reply and status 255, even if the parameters are bad too,
  // since they have not been read yet.
  if (!port) {
    return Outcome{std::nullopt, 255};
  }
  // Everything is read and checked before anything is written or run: the values end up in a
  // file that wg-quick reads, and partly runs, as the administrator.
  ConnectParams values;
  switch (ReadConnectParams(*params, &values)) {
    case ParamsStatus::kWrongType:
      return Reply(kReplyJsonException);
    case ParamsStatus::kInvalid:
      // The client knows only the connect's own replies; the reason goes to standard error.
      Report(context, "refusing the connect: a parameter is no valid key, address, host or port");
      return Reply(kReplyFalse);
    case ParamsStatus::kOk:
      break;
  }
  const HostPaths& paths = context.paths;
  // Checked before the run too, so a tunnel brought up always gets its status file.
  if (!IsAbsentOrOwnRegularFile(paths.status)) {
    Report(context, "refusing " + paths.status + ": not a regular file owned by this user");
    return Reply(kReplyFalse);
  }
  // The text holds a private key, hence mode 0600. *port is the probed local port; the peer's port
  // is among the values.
  WriteResult config = WriteFileWhole(paths.config, ConfigFileText(values, *port), 0600);
  if (config.status != WriteStatus::kWritten) {
    Report(context, config.error);
    return Reply(kReplyFalse);
  }
  if (!IsSafeForPrivilegedRun(paths.config)) {
    Report(context,
           "not running wg-quick: " + paths.config + " is not a private file of this user");
    return Reply(kReplyFalse);
  }
  // No output, as after a cancelled prompt, leaves the new configuration in place and any earlier
  // status file untouched, and the monitor gets no signal.
  if (Empty(context.shell->Run(ConnectCommand(paths.config)))) {
    return Reply(kReplyFalse);
  }
  std::string status = StatusText(values);
  WriteResult written = WriteFileWhole(paths.status, status, 0644);
  if (written.status != WriteStatus::kWritten) {
    Report(context, written.error);  // the tunnel is up; the reply still says so
  }
  // StatusText gives a JSON object as text, so it is pasted in as the value of "response" and must
  // not be quoted.
  Outcome outcome = Reply(std::string(R"({"result":true,"response":)") + status + "}");
  SendSignal(paths.fifo, kStartWatching);
  return outcome;
}

Outcome Status(const HostContext& context) {
  if (Empty(context.shell->Run(kTunnelProcessTest))) {
    return Reply(kReplyFalse);
  }
  std::optional<std::string> line = ReadOwnFirstLine(context.paths.status);
  if (!line || line->empty()) {
    return Reply(kReplyTrue);
  }
  return Reply(std::string(R"({"result":true, "response":)") + *line + "}");
}

Outcome Disconnect(const HostContext& context) {
  const HostPaths& paths = context.paths;
  // The monitor is told to stop before the tunnel goes down; a failed run below takes this back
  // with kStartWatching.
  SendSignal(paths.fifo, kStopWatching);
  // A configuration that is not safe to hand to wg-quick counts as a cancelled prompt.
  std::optional<std::string> output;
  if (IsSafeForPrivilegedRun(paths.config)) {
    output = context.shell->Run(DisconnectCommand(paths.config));
  } else {
    Report(context,
           "not running wg-quick: " + paths.config + " is not a private file of this user");
  }
  if (Empty(output)) {
    SendSignal(paths.fifo, kStartWatching);
    return Reply(kReplyFalse);
  }
  SendSignal(paths.fifo, kQuit);
  // The result is ignored, so a disconnect with no status file left still succeeds.
  unlink(paths.status.c_str());
  return Reply(kReplyTrue);
}

Outcome Dispatch(std::string_view message, const HostContext& context) {
  std::string text;
  text.reserve(message.size());
  for (char c : message) {
    // Every backslash is dropped before parsing, so st\atus reads as status, while status\"
    // followed by its closing quote leaves two quotes in a row, which does not parse.
    if (c != '\\') {
      text.push_back(c);
    }
  }
  json request = json::parse(text, /*cb=*/nullptr, /*allow_exceptions=*/false,
                             /*ignore_comments=*/false);
  if (request.is_discarded()) {
    return Reply(kReplyJsonException);
  }
  if (!request.is_object() || !request.contains("type")) {
    return Reply(kReplyInvalidJson);
  }
  setenv("PATH", kSearchPath, 1);
  const json& type = request.at("type");
  if (!type.is_string()) {
    return Reply(kReplyJsonException);
  }
  // A reference into request, which lives until the command returns.
  const std::string& name = type.get_ref<const std::string&>();
  if (name == "connect") {
    return Connect(request, context);
  }
  if (name == "status") {
    return Status(context);
  }
  if (name == "disconnect") {
    return Disconnect(context);
  }
  if (name == "wgInstall" || name == "isWgInstalled") {
    return Reply(isWGInstalled(context.paths.helpers) ? kReplyTrue : kReplyFalse);
  }
  return Reply(kReplyInvalidType);
}

}  // namespace

bool isWGInstalled(const std::string& helpers_dir) {
  for (const char* tool : {"wg", "wg-quick", "wireguard-go", "bash"}) {
    // A folder of the right name passes as well, as only existence is asked.
    if (!PathExists(helpers_dir + "/" + tool)) {
      return false;
    }
  }
  return true;
}

Outcome HandleRequest(std::string_view message, const HostContext& context) {
  try {
    return Dispatch(message, context);
  } catch (const json::exception&) {
    // Parsing itself reports errors through is_discarded, so this catches what later JSON access
    // throws.
    return Reply(kReplyJsonException);
  }
}

Outcome AnswerRequest(FILE* in, const HostContext& context) {
  FramedMessage framed = ReadFramedMessage(in);
  switch (framed.status) {
    case FrameStatus::kEndOfInput:
      Report(context, framed.error);
      return Outcome{std::nullopt, 1};
    case FrameStatus::kOk:
      break;
  }
  return HandleRequest(framed.message, context);
}

}  // namespace tunnel_host
