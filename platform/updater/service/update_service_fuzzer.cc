// Feeds fuzzed request messages to a system update service as an ordinary user would send them
// (so nothing is ever written), and fuzzed replies to the client's decoders.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/updater/service/update_service.h"
#include "platform/updater/service/update_service_server.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static updater::UpdateServiceServer* server =
      new updater::UpdateServiceServer("1.0", "/nonexistent/fuzzing/prefs.json", /*system=*/true);
  const nlohmann::json message = nlohmann::json::parse(data, data + size, nullptr, false);
  const nlohmann::json reply = server->Handle(message, /*caller=*/501);
  reply.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (reply.contains("result") && reply["result"] == updater::kRegistrationSuccess)
    __builtin_trap();  // an ordinary user registered with the system updater
  updater::RegistrationRequestFromJson(message);
  if (message.is_array()) {
    for (const nlohmann::json& app : message)
      updater::AppStateFromJson(app);
  }
  return 0;
}
