// The updater's side of its update service: answers GetVersion, RegisterApp and GetAppStates, and
// keeps the registered apps in a JSON file.
#ifndef PLATFORM_UPDATER_SERVICE_UPDATE_SERVICE_SERVER_H_
#define PLATFORM_UPDATER_SERVICE_UPDATE_SERVICE_SERVER_H_

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/updater/service/update_service.h"

namespace updater {

class UpdateServiceServer {
 public:
  // Answers `version`, and keeps the apps in `store` (a JSON file, written whole each time). A
  // system updater lets only root register.
  UpdateServiceServer(std::string version, std::filesystem::path store, bool system);

  // Answers one request from a caller whose effective user is `caller`.
  nlohmann::json Handle(const nlohmann::json& request, uid_t caller);

  // Accepts clients on `right`, each served on a thread of its own, until none has come for
  // `idle_timeout` and none is left. Answers the exit status: 0, or 1 when accepting fails.
  int Serve(bootstrap::ReceiveRight& right, std::chrono::milliseconds idle_timeout);

  // The registered apps; empty when the store is missing or unreadable.
  std::vector<AppState> LoadApps() const;

 private:
  int Register(const RegistrationRequest& request, uid_t caller);

  const std::string version_;
  const std::filesystem::path store_;
  const bool system_;
  std::mutex store_lock_;
};

}  // namespace updater

#endif  // PLATFORM_UPDATER_SERVICE_UPDATE_SERVICE_SERVER_H_
