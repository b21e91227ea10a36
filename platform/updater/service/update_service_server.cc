/*
 * Answers the update service's requests and keeps registrations in a JSON file that is read anew
 * whenever the apps are needed, with no copy in memory. Serve accepts connections, takes the
 * caller's uid from the socket's peer credentials and gives each client a thread, which passes its
 * messages one by one to Handle and sends back the replies. Handle picks the action by method
 * name; only a registration writes, and store_lock_ keeps registrations on different threads
 * apart.
 */
#include "platform/updater/service/update_service_server.h"

#include <errno.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <optional>
#include <thread>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/peer_credentials.h"
#include "platform/base/regular_file.h"
#include "platform/base/scoped_fd.h"
#include "platform/mac/bootstrap/bootstrap_messages.h"

namespace updater {
namespace {

// How long a client may take with the rest of a request, or between requests.
constexpr auto kClientTime = std::chrono::seconds(10);
// 4 << 20 is 4,194,304 bytes, or 4 MiB.
constexpr size_t kMaxStoreSize = 4 << 20;

// Without the replace handler, dump would throw on a string that is not UTF-8, and an exception
// leaving a client's thread would end the process. An indent of -1 puts everything on one line.
std::string Encode(const nlohmann::json& value, int indent = -1) {
  return value.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Ids of different length are unequal, as both ends are given. The casts are needed because
// tolower is undefined for negative char values other than EOF.
bool SameAppId(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

}  // namespace

UpdateServiceServer::UpdateServiceServer(std::string version,
                                         std::filesystem::path store,
                                         bool system)
    : version_(std::move(version)), store_(std::move(store)), system_(system) {}

std::vector<AppState> UpdateServiceServer::LoadApps() const {
  std::vector<AppState> apps;
  const std::optional<std::string> text =
      base::ReadRegularFile(store_, {.no_follow = true, .max_size = kMaxStoreSize});
  if (!text)
    return apps;
  const nlohmann::json stored = nlohmann::json::parse(*text, nullptr, false);
  // The contains test has to come first: on a const value, operator[] with a missing key is
  // undefined.
  if (!stored.is_object() || !stored.contains("apps") || !stored["apps"].is_array())
    return apps;
  for (const nlohmann::json& app : stored["apps"]) {
    // An entry that can't be decoded is skipped, so it doesn't hide the others.
    if (std::optional<AppState> state = AppStateFromJson(app))
      apps.push_back(std::move(*state));
  }
  return apps;
}

int UpdateServiceServer::Register(const RegistrationRequest& request, uid_t caller) {
  if (system_ && caller != 0)
    return kRegistrationPermissionDenied;
  // Held from the load to the write; otherwise two threads could start from the same list and the
  // later write would drop the other's app.
  std::lock_guard<std::mutex> hold(store_lock_);
  std::vector<AppState> apps = LoadApps();
  // App ids are compared without regard to case; a new registration replaces the old one.
  apps.erase(
      std::remove_if(apps.begin(), apps.end(),
                     [&](const AppState& app) { return SameAppId(app.app_id, request.app_id); }),
      apps.end());
  // The values follow the order of AppState's members. All are strings, so a swapped pair would
  // still compile.
  apps.push_back({request.app_id, request.version, request.ap, request.brand_code,
                  request.existence_checker_path});
  nlohmann::json stored = {{"apps", nlohmann::json::array()}};
  for (const AppState& app : apps)
    stored["apps"].push_back(ToJson(app));
  if (!base::WriteFileAtomically(store_, Encode(stored, 1))) {
    LOG(ERROR) << "Cannot write " << store_.string();
    return kRegistrationError;
  }
  LOG(INFO) << "Registered " << request.app_id << " " << request.version;
  return kRegistrationSuccess;
}

nlohmann::json UpdateServiceServer::Handle(const nlohmann::json& request, uid_t caller) {
  // Anything without a string method, unparsable input included, becomes the empty name and ends
  // at the "unknown method" answer.
  const std::string method =
      request.is_object() && request.contains("method") && request["method"].is_string()
          ? request["method"].get<std::string>()
          : std::string();
  if (method == "GetVersion")
    return {{"version", version_}};
  if (method == "GetAppStates") {
    nlohmann::json apps = nlohmann::json::array();
    for (const AppState& app : LoadApps())
      apps.push_back(ToJson(app));
    return {{"apps", apps}};
  }
  if (method == "RegisterApp") {
    // A missing "request" becomes null, which doesn't decode and so yields kRegistrationError.
    // value() needs an object, which a matching method name has already established.
    std::optional<RegistrationRequest> registration =
        RegistrationRequestFromJson(request.value("request", nlohmann::json()));
    return {{"result", registration ? Register(*registration, caller) : kRegistrationError}};
  }
  return {{"error", "unknown method"}};
}

int UpdateServiceServer::Serve(bootstrap::ReceiveRight& right,
                               std::chrono::milliseconds idle_timeout) {
  std::vector<std::thread> clients;
  // Counts the clients still being served; `clients` can't tell, because finished threads stay in
  // it until the final join.
  std::atomic<int> active{0};
  int status = 0;
  while (true) {
    pollfd entry = {right.fd(), POLLIN, 0};
    const int ready = poll(&entry, 1, static_cast<int>(idle_timeout.count()));
    // A timeout ends the loop only when nobody is being served; otherwise another full
    // idle_timeout begins.
    if (ready == 0 && active.load() == 0)
      break;
    if (ready == 0)
      continue;
    if (ready < 0) {
      if (errno == EINTR)
        continue;
      status = 1;
      break;
    }
    base::ScopedFD client(right.Accept());
    if (!client.is_valid())
      continue;
    std::optional<base::PeerCredentials> peer = base::GetPeerCredentials(client.get());
    if (!peer)
      continue;
    // Counted before the thread starts, so that the next timeout can't see 0 while a new client's
    // thread has yet to run.
    ++active;
    clients.emplace_back([this, &active, client = std::move(client), caller = peer->uid] {
      // The deadline is set afresh for each message, so a client may stay as long as its next
      // complete message arrives within kClientTime.
      while (std::optional<std::string> message = bootstrap::ReceiveMessage(
                 client.get(), std::chrono::steady_clock::now() + kClientTime)) {
        const nlohmann::json reply =
            Handle(nlohmann::json::parse(*message, nullptr, false), caller);
        if (!bootstrap::SendMessage(client.get(), Encode(reply)))
          break;
      }
      --active;
    });
  }
  // The threads use `this` and `active`, so they must end before Serve returns; destroying a
  // thread that was not joined would also terminate the process.
  for (std::thread& thread : clients)
    thread.join();
  return status;
}

}  // namespace updater
