// The browser's services on the bootstrap name server, under names built from the base bundle
// identifier: the port rendezvous server and the children's look-up of it, the server ends of
// named channels, and the listener that app shims connect to.
#ifndef BRANDING_BOOTSTRAP_SERVICES_H_
#define BRANDING_BOOTSTRAP_SERVICES_H_

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/mac/bootstrap/bootstrap_names.h"
#include "platform/mac/darwin/dispatch_queue.h"

namespace branding {

// Connections that may wait on a named channel before it accepts them.
inline constexpr int kNamedChannelQueueLimit = 1024;

// The name server and the random source, as the services call them; a test may replace them.
struct BootstrapCalls {
  int (*check_in)(std::string_view name, bootstrap::Domain domain, bootstrap::ReceiveRight* right);
  int (*look_up)(std::string_view name, int* fd);
  bool (*set_queue_limit)(bootstrap::ReceiveRight* right, int messages);
  bool (*rand_bytes)(std::span<uint8_t> output);
};

// Replaces the calls for this process; nullptr restores the real ones.
void SetBootstrapCallsForTesting(const BootstrapCalls* calls);

// The browser process's port rendezvous server, checked in under RendezvousServerName(its own
// process id); its dispatch queue carries the same name.
class MachPortRendezvousServer {
 public:
  // Null, with "bootstrap_check_in " and the name logged, when the name cannot be checked in.
  static std::unique_ptr<MachPortRendezvousServer> Create();
  ~MachPortRendezvousServer();
  MachPortRendezvousServer(const MachPortRendezvousServer&) = delete;
  MachPortRendezvousServer& operator=(const MachPortRendezvousServer&) = delete;

  const std::string& name() const { return right_.name(); }
  const char* queue_label() const { return darwin::dispatch_queue_get_label(queue_); }
  bootstrap::ReceiveRight& right() { return right_; }

 private:
  MachPortRendezvousServer(bootstrap::ReceiveRight right, darwin::dispatch_queue_t queue);

  bootstrap::ReceiveRight right_;
  darwin::dispatch_queue_t queue_;
};

// A child process's connection to its parent's rendezvous server, looked up under
// RendezvousServerName(parent's process id). -1, with "bootstrap_look_up " and the name logged,
// when there is none: the child then gets no ports. The caller owns the descriptor.
int ConnectToParentRendezvousServer();

// The server end of a named channel, checked in under `*server_name`, or, when that is empty,
// under a new NamedChannelName of 8 random bytes, which is written back to `*server_name`. Its
// queue limit is kNamedChannelQueueLimit; when that cannot be set "mach_port_set_attributes" is
// logged and the end is still used. An invalid right, with "bootstrap_check_in " and the name
// logged, when the name cannot be checked in, or when no random bytes could be had.
bootstrap::ReceiveRight CreateNamedChannelServerEndpoint(std::string* server_name);

// The end on which the browser accepts app shims: AppShimListenerName(user data directory in
// effect). An invalid right, with "bootstrap_check_in " and the name logged, when the name cannot
// be checked in.
bootstrap::ReceiveRight CreateAppShimListener(const std::filesystem::path& user_data_dir);

}  // namespace branding

#endif  // BRANDING_BOOTSTRAP_SERVICES_H_
