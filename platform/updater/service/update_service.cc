#include "platform/updater/service/update_service.h"

#include "platform/mac/bootstrap/bootstrap_messages.h"

namespace updater {
namespace {

std::optional<std::string> Text(const nlohmann::json& value, const char* key) {
  const auto found = value.find(key);
  if (found == value.end())
    return std::string();
  if (!found->is_string())
    return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

nlohmann::json ToJson(const RegistrationRequest& request) {
  return {{"app_id", request.app_id},
          {"brand_code", request.brand_code},
          {"ap", request.ap},
          {"version", request.version},
          {"version_path", request.version_path},
          {"version_key", request.version_key},
          {"existence_checker_path", request.existence_checker_path}};
}

std::optional<RegistrationRequest> RegistrationRequestFromJson(const nlohmann::json& value) {
  if (!value.is_object())
    return std::nullopt;
  RegistrationRequest request;
  const std::pair<const char*, std::string*> fields[] = {
      {"app_id", &request.app_id},
      {"brand_code", &request.brand_code},
      {"ap", &request.ap},
      {"version", &request.version},
      {"version_path", &request.version_path},
      {"version_key", &request.version_key},
      {"existence_checker_path", &request.existence_checker_path},
  };
  for (const auto& [key, field] : fields) {
    std::optional<std::string> text = Text(value, key);
    if (!text)
      return std::nullopt;
    *field = std::move(*text);
  }
  if (request.app_id.empty())
    return std::nullopt;
  return request;
}

nlohmann::json ToJson(const AppState& state) {
  return {{"app_id", state.app_id},
          {"version", state.version},
          {"ap", state.ap},
          {"brand_code", state.brand_code},
          {"existence_checker_path", state.existence_checker_path}};
}

std::optional<AppState> AppStateFromJson(const nlohmann::json& value) {
  if (!value.is_object())
    return std::nullopt;
  AppState state;
  const std::pair<const char*, std::string*> fields[] = {
      {"app_id", &state.app_id},
      {"version", &state.version},
      {"ap", &state.ap},
      {"brand_code", &state.brand_code},
      {"existence_checker_path", &state.existence_checker_path},
  };
  for (const auto& [key, field] : fields) {
    std::optional<std::string> text = Text(value, key);
    if (!text)
      return std::nullopt;
    *field = std::move(*text);
  }
  return state;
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
    if (!state)
      return std::nullopt;
    states.push_back(std::move(*state));
  }
  return states;
}

}  // namespace updater
