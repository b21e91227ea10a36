// The port probe: learns a local port number the system is handing out.
#ifndef TUNNEL_HOST_GETPORT_H_
#define TUNNEL_HOST_GETPORT_H_

#include <cstdint>
#include <optional>

#include <velmora/product_settings.h>

namespace tunnel_host {

// Connects a TCP socket to `ipv4_address`:`port`, takes the socket's local port and closes it
// without sending anything. nullopt when the connection fails; when no socket can be opened it
// also prints "Can't open stream socket.: <reason>" on standard error.
std::optional<int> GetFreeUDPPort(const char* ipv4_address = velmora::settings::kPortProbeAddress,
                                  uint16_t port = 80);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_GETPORT_H_
