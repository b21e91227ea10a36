// The connect request's "params": read, checked, and turned into the configuration and status
// texts.
#ifndef TUNNEL_HOST_CONNECT_PARAMS_H_
#define TUNNEL_HOST_CONNECT_PARAMS_H_

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace tunnel_host {

struct ConnectParams {
  std::string wg_private_key;
  std::string ip_v4;
  std::string ip_v6;
  std::string host_public_key;
  std::string host;
  int32_t port = 0;
  std::string address;
  int32_t session_id = 0;
  std::string node_address;
};

enum class ParamsStatus {
  kOk,
  kWrongType,  // "params" is no object, or a member is missing or of the wrong JSON type
  kInvalid,    // every member has its type, but a value fails its check
};

// Reads all nine members of `params` into `out`. Integers keep their low 32 bits, numbers with a
// fraction are cut toward zero (outside the 32-bit range they are invalid), true and false read as
// 1 and 0. Of the values written into the configuration, keys must be WireGuard keys, addresses
// literals of their family, the host an address (IPv6 also in brackets) or a DNS name and the port
// 1 to 65535; the status members are taken as they are.
ParamsStatus ReadConnectParams(const nlohmann::json& params, ConnectParams* out);

// True for 44 characters of standard Base64 that decode to exactly 32 bytes.
bool IsWireGuardKey(const std::string& text);

// The ten lines of the WireGuard configuration file, each ended by a line feed.
std::string ConfigFileText(const ConnectParams& params, int listen_port);

// The compact JSON status object: address, interface "wg98", nodeAddress, sessionId.
std::string StatusText(const ConnectParams& params);

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_CONNECT_PARAMS_H_
