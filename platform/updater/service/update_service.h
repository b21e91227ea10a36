// The updater's update service as its clients see it: the requests GetVersion, RegisterApp and
// GetAppStates, each one JSON message over a connection to the service's bootstrap name, answered
// by one message.
#ifndef PLATFORM_UPDATER_SERVICE_UPDATE_SERVICE_H_
#define PLATFORM_UPDATER_SERVICE_UPDATE_SERVICE_H_

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/scoped_fd.h"

namespace updater {

// Results of RegisterApp.
inline constexpr int kRegistrationSuccess = 0;
inline constexpr int kRegistrationError = 1;             // a malformed request, or it was not kept
inline constexpr int kRegistrationPermissionDenied = 2;  // the caller may not register here

struct RegistrationRequest {
  std::string app_id;
  std::string brand_code;
  std::string ap;
  std::string version;
  std::string version_path;  // the file that holds the app's version
  std::string version_key;   // the key of the version in that file
  std::string existence_checker_path;

  bool operator==(const RegistrationRequest&) const = default;
};

struct AppState {
  std::string app_id;
  std::string version;
  std::string ap;
  std::string brand_code;
  std::string existence_checker_path;

  bool operator==(const AppState&) const = default;
};

nlohmann::json ToJson(const RegistrationRequest& request);
// nullopt when `value` is not a request with a non-empty app id.
std::optional<RegistrationRequest> RegistrationRequestFromJson(const nlohmann::json& value);
nlohmann::json ToJson(const AppState& state);
std::optional<AppState> AppStateFromJson(const nlohmann::json& value);

// The client's end of one connection. Each call waits up to kReplyTimeout for its answer and
// answers nullopt when none (or a malformed one) came.
class UpdateServiceClient {
 public:
  static constexpr std::chrono::seconds kReplyTimeout{30};

  explicit UpdateServiceClient(base::ScopedFD socket);

  std::optional<std::string> GetVersion();
  std::optional<int> RegisterApp(const RegistrationRequest& request);
  std::optional<std::vector<AppState>> GetAppStates();

 private:
  std::optional<nlohmann::json> Call(const nlohmann::json& request);

  base::ScopedFD socket_;
};

}  // namespace updater

#endif  // PLATFORM_UPDATER_SERVICE_UPDATE_SERVICE_H_
