/*
 * Converts registration requests and app states to and from JSON, and carries the client's calls
 * over one socket. Each type has a single table of keys and members that serves both directions,
 * so what is encoded and what is decoded can't drift apart. A public call names its method in a
 * JSON object, passes it to Call for one send and one receive, and checks the type of the reply's
 * field before reading it, since reading a wrong type would throw.
 */
#include "platform/updater/service/update_service.h"

#include <utility>
#include <vector>

#include "platform/mac/bootstrap/bootstrap_messages.h"

namespace updater {
namespace {

// Each member's name on the wire, bound to the member.
using Fields = std::vector<std::pair<const char*, std::string*>>;

// The pointers lead into `request`, so the table must not outlive it. A member left out of the
// table is neither sent nor read.
Fields FieldsOf(RegistrationRequest& request) {
  return {{"app_id", &request.app_id},
          {"brand_code", &request.brand_code},
          {"ap", &request.ap},
          {"version", &request.version},
          {"version_path", &request.version_path},
          {"version_key", &request.version_key},
          {"existence_checker_path", &request.existence_checker_path}};
}

Fields FieldsOf(AppState& state) {
  return {{"app_id", &state.app_id},
          {"version", &state.version},
          {"ap", &state.ap},
          {"brand_code", &state.brand_code},
          {"existence_checker_path", &state.existence_checker_path}};
}

// Taken by value because FieldsOf needs a mutable object to point into.
template <typename T>
nlohmann::json Encode(T value) {
  nlohmann::json encoded = nlohmann::json::object();
  for (const auto& [key, field] : FieldsOf(value))
    encoded[key] = *field;
  return encoded;
}

// Every member is a string when present; a missing one stays empty.
template <typename T>
std::optional<T> Decode(const nlohmann::json& value) {
  // Also turns away the discarded value that a failed parse yields.
  if (!value.is_object())
    return std::nullopt;
  T decoded;
  for (const auto& [key, field] : FieldsOf(decoded)) {
    const auto found = value.find(key);
    if (found == value.end())
      continue;
    // A wrong type rejects the whole object: {"app_id": 5} gives nullopt, whereas {} gives a T
    // with empty members. Keys outside the table are ignored.
    if (!found->is_string())
      return std::nullopt;
    *field = found->template get<std::string>();
  }
  return decoded;
}

}  // namespace

nlohmann::json ToJson(const RegistrationRequest& request) {
  return Encode(request);
}

std::optional<RegistrationRequest> RegistrationRequestFromJson(const nlohmann::json& value) {
  std::optional<RegistrationRequest> request = Decode<RegistrationRequest>(value);
  // Decode leaves a missing app id empty, so this catches both an absent and an empty one.
  if (request && request->app_id.empty())
    return std::nullopt;
  return request;
}

nlohmann::json ToJson(const AppState& state) {
  return Encode(state);
}

// Unlike a registration request, a state with an empty app id is accepted.
std::optional<AppState> AppStateFromJson(const nlohmann::json& value) {
  return Decode<AppState>(value);
}

UpdateServiceClient::UpdateServiceClient(base::ScopedFD socket) : socket_(std::move(socket)) {}

std::optional<nlohmann::json> UpdateServiceClient::Call(const nlohmann::json& request) {
  // A path that is not UTF-8 must not throw; it goes out with replacement characters.
  const std::string message =
      request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  if (!socket_.is_valid() || !bootstrap::SendMessage(socket_.get(), message))
    return std::nullopt;
  std::optional<std::string> reply =
      bootstrap::ReceiveMessage(socket_.get(), std::chrono::steady_clock::now() + kReplyTimeout);
  if (!reply)
    return std::nullopt;
  // With exceptions turned off, malformed text becomes a discarded value, which fails the object
  // check.
  nlohmann::json value = nlohmann::json::parse(*reply, nullptr, false);
  if (!value.is_object())
    return std::nullopt;
  return value;
}

std::optional<std::string> UpdateServiceClient::GetVersion() {
  std::optional<nlohmann::json> reply = Call({{"method", "GetVersion"}});
  if (!reply || !reply->contains("version") || !(*reply)["version"].is_string())
    return std::nullopt;
  return (*reply)["version"].get<std::string>();
}

std::optional<int> UpdateServiceClient::RegisterApp(const RegistrationRequest& request) {
  std::optional<nlohmann::json> reply =
      Call({{"method", "RegisterApp"}, {"request", ToJson(request)}});
  // Error results pass as well: nullopt means that no usable answer came, not that the
  // registration was refused.
  if (!reply || !reply->contains("result") || !(*reply)["result"].is_number_integer())
    return std::nullopt;
  return (*reply)["result"].get<int>();
}

std::optional<std::vector<AppState>> UpdateServiceClient::GetAppStates() {
  std::optional<nlohmann::json> reply = Call({{"method", "GetAppStates"}});
  if (!reply || !reply->contains("apps") || !(*reply)["apps"].is_array())
    return std::nullopt;
  std::vector<AppState> states;
  for (const nlohmann::json& app : (*reply)["apps"]) {
    std::optional<AppState> state = AppStateFromJson(app);
    // One malformed entry voids the whole answer, so a caller never gets a partial list; an empty
    // array is a valid, empty answer.
    if (!state)
      return std::nullopt;
    states.push_back(std::move(*state));
  }
  return states;
}

}  // namespace updater
