// Feeds arbitrary bytes to the host's request handling, both as a framed input stream and as the
// message inside the frame, with a shell that never runs anything and files in a scratch folder.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tunnel_host/framing.h"
#include "tunnel_host/request_handler.h"
#include "tunnel_host/shell_runner.h"

namespace {

class AgreeingShell : public tunnel_host::ShellRunner {
 public:
  std::optional<std::string> Run(const std::string& command) override { return "worked\n"; }
};

// Made once and removed at exit; never destroyed, so the exit handler can still use it.
const std::string& ScratchDir() {
  static const std::string* dir = [] {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "tunnel_host_fuzz.XXXXXX").string();
    auto* made = new std::string(mkdtemp(tmpl.data()));
    atexit([] { std::filesystem::remove_all(ScratchDir()); });
    return made;
  }();
  return *dir;
}

bool IsKnownReply(const std::string& reply) {
  for (const char* fixed : {tunnel_host::kReplyJsonException, tunnel_host::kReplyInvalidJson,
                            tunnel_host::kReplyInvalidType, tunnel_host::kReplyNoParams,
                            tunnel_host::kReplyTrue, tunnel_host::kReplyFalse}) {
    if (reply == fixed) {
      return true;
    }
  }
  return reply.starts_with(R"({"result":true,"response":{"address":)") ||
         reply.starts_with(R"({"result":true, "response":)");
}

void Check(const tunnel_host::Outcome& outcome) {
  if (outcome.reply) {
    if (outcome.exit_status != 0 || !IsKnownReply(*outcome.reply)) {
      __builtin_trap();
    }
    std::string framed = tunnel_host::FrameReply(*outcome.reply);
    FILE* in = fmemopen(framed.data(), framed.size(), "rb");
    tunnel_host::FramedMessage back = tunnel_host::ReadFramedMessage(in);
    fclose(in);
    if (back.status != tunnel_host::FrameStatus::kOk || back.message != *outcome.reply) {
      __builtin_trap();
    }
  } else if (outcome.exit_status != 1) {
    __builtin_trap();  // the probe never fails here, so only short input ends without a reply
  }
}

// Builds a connect request whose members come from the NUL-separated fields of `bytes`: a field
// that is JSON text gives that value, any other field a string.
std::string ConnectRequestFrom(const std::string& bytes) {
  static const char* const kMembers[] = {"wgPrivateKey",  "ipV4",      "ipV6",
                                         "hostPublicKey", "host",      "port",
                                         "address",       "sessionId", "nodeAddress"};
  nlohmann::json params = nlohmann::json::object();
  size_t start = 0;
  for (const char* member : kMembers) {
    size_t end = std::min(bytes.find('\0', start), bytes.size());
    std::string field = bytes.substr(std::min(start, bytes.size()), end - std::min(start, end));
    nlohmann::json value = nlohmann::json::parse(field, nullptr, false);
    params[member] = value.is_discarded() ? nlohmann::json(field) : value;
    start = end + 1;
  }
  return nlohmann::json{{"type", "connect"}, {"params", params}}.dump(
      -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// After a successful connect the configuration holds exactly its ten lines, whatever the values.
void CheckConfiguration(const std::string& path) {
  static const char* const kLineStarts[] = {"[Interface]\n",    "PrivateKey = ",
                                            "ListenPort = ",    "Address = ",
                                            "DNS = 10.8.0.1\n", "[Peer]\n",
                                            "PublicKey = ",     "AllowedIPs = ",
                                            "Endpoint = ",      "PersistentKeepalive = 15\n"};
  std::ifstream in(path, std::ios::binary);
  std::string line;
  int count = 0;
  while (std::getline(in, line)) {
    if (count >= 10 || (line + "\n").rfind(kLineStarts[count], 0) != 0) {
      __builtin_trap();
    }
    ++count;
  }
  if (count != 10) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static AgreeingShell shell;
  static std::ostream nowhere(nullptr);
  tunnel_host::HostContext context;
  const std::string& dir = ScratchDir();
  context.paths = {dir + "/wg98.conf", dir + "/WG_status.json", dir + "/WG_fifo", dir + "/Helpers"};
  context.shell = &shell;
  context.probe_port = [] { return std::optional<int>(40000); };
  context.diagnostics = &nowhere;

  std::string bytes(reinterpret_cast<const char*>(data), size);
  Check(tunnel_host::HandleRequest(bytes, context));
  if (size > 0) {
    FILE* in = fmemopen(bytes.data(), bytes.size(), "rb");
    Check(tunnel_host::AnswerRequest(in, context));
    fclose(in);
  }

  std::filesystem::remove(context.paths.config);
  tunnel_host::Outcome connect = tunnel_host::HandleRequest(ConnectRequestFrom(bytes), context);
  Check(connect);
  if (connect.reply && connect.reply->starts_with(R"({"result":true)")) {
    CheckConfiguration(context.paths.config);
  }
  return 0;
}
