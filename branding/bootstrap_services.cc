/*
 * Claims and finds Mach services by name in the bootstrap namespace. A parent checks in a name
 * made from its own process id, and its child finds it with the id of its parent; named channels
 * and the app shim listener claim their names through the same CheckIn. The system calls go
 * through the table g_calls points to, which tests can exchange. Failures are logged and come back
 * as an invalid right, a null pointer or -1.
 */
#include "branding/bootstrap_services.h"

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <utility>

#include "branding/derived_names.h"
#include "platform/base/logging.h"
#include "platform/crypto/random.h"

namespace branding {
namespace {

// Wraps the member function in a plain one, since the table holds ordinary function pointers.
bool SetQueueLimit(bootstrap::ReceiveRight* right, int messages) {
  return right->SetQueueLimit(messages);
}

constexpr BootstrapCalls kRealCalls = {&bootstrap::CheckIn, &bootstrap::LookUp, &SetQueueLimit,
                                       &crypto::RandBytes};
const BootstrapCalls* g_calls = &kRealCalls;

// Checks `name` in in the user's domain; an invalid right, with the failure logged, otherwise.
bootstrap::ReceiveRight CheckIn(const std::string& name) {
  bootstrap::ReceiveRight right;
  const int result = g_calls->check_in(name, bootstrap::Domain::kUser, &right);
  if (result != bootstrap::BOOTSTRAP_SUCCESS) {
    LOG(ERROR) << "bootstrap_check_in " << name;
    // Returns a fresh right, so nothing the failed call may have put into the other one reaches
    // the caller.
    return bootstrap::ReceiveRight();
  }
  return right;
}

}  // namespace

// Keeps the pointer without copying the table, which must therefore live until it is replaced.
// Null brings the real calls back.
void SetBootstrapCallsForTesting(const BootstrapCalls* calls) {
  g_calls = calls ? calls : &kRealCalls;
}

// Takes over the caller's reference to the queue, which the destructor releases.
MachPortRendezvousServer::MachPortRendezvousServer(bootstrap::ReceiveRight right,
                                                   darwin::dispatch_queue_t queue)
    : right_(std::move(right)), queue_(queue) {}

MachPortRendezvousServer::~MachPortRendezvousServer() {
  darwin::dispatch_release(queue_);
}

std::unique_ptr<MachPortRendezvousServer> MachPortRendezvousServer::Create() {
  const std::string name = RendezvousServerName(getpid());
  // The name is claimed before the queue is created, so a failure leaves no queue to release.
  bootstrap::ReceiveRight right = CheckIn(name);
  if (!right.is_valid())
    return nullptr;
  darwin::dispatch_queue_t queue =
      darwin::dispatch_queue_create(name.c_str(), darwin::DISPATCH_QUEUE_SERIAL);
  return std::unique_ptr<MachPortRendezvousServer>(
      new MachPortRendezvousServer(std::move(right), queue));
}

int ConnectToParentRendezvousServer() {
  // Must give the same name as Create() in the parent. Once the parent has exited, getppid()
  // returns another process's id and the name no longer matches.
  const std::string name = RendezvousServerName(getppid());
  int fd = -1;
  const int result = g_calls->look_up(name, &fd);
  if (result != bootstrap::BOOTSTRAP_SUCCESS) {
    LOG(ERROR) << "bootstrap_look_up " << name;
    return -1;
  }
  return fd;
}

// A name passed in is used as it is; an empty one is replaced by a random name, which stays in
// server_name even if the check-in then fails.
bootstrap::ReceiveRight CreateNamedChannelServerEndpoint(std::string* server_name) {
  if (server_name->empty()) {
    uint8_t bytes[8];
    // A guessable name would let another process of the user claim it first.
    if (!g_calls->rand_bytes(std::span<uint8_t>(bytes))) {
      LOG(ERROR) << "no random bytes for a channel name";
      return bootstrap::ReceiveRight();
    }
    uint64_t number;
    // Copies the eight bytes into the number, as a byte array need not be aligned for a direct
    // read.
    std::memcpy(&number, bytes, sizeof(number));
    *server_name = NamedChannelName(number);
  }
  bootstrap::ReceiveRight right = CheckIn(*server_name);
  if (!right.is_valid())
    return right;
  // The name is already claimed here, so a failure to set the limit is only logged and the right
  // is still returned.
  if (!g_calls->set_queue_limit(&right, kNamedChannelQueueLimit))
    LOG(ERROR) << "mach_port_set_attributes";
  return right;
}

bootstrap::ReceiveRight CreateAppShimListener(const std::filesystem::path& user_data_dir) {
  return CheckIn(AppShimListenerName(user_data_dir));
}

}  // namespace branding
