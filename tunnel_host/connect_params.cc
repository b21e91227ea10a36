#include "tunnel_host/connect_params.h"

#include <arpa/inet.h>

#include <cmath>
#include <limits>
#include <string_view>

namespace tunnel_host {
namespace {

using nlohmann::json;

enum class Read { kOk, kWrongType, kInvalid };

Read ReadString(const json& params, const char* name, std::string* out) {
  auto it = params.find(name);
  if (it == params.end() || !it->is_string()) {
    return Read::kWrongType;
  }
  *out = it->get<std::string>();
  return Read::kOk;
}

Read ReadInt32(const json& params, const char* name, int32_t* out) {
  auto it = params.find(name);
  if (it == params.end()) {
    return Read::kWrongType;
  }
  switch (it->type()) {
    case json::value_t::number_integer:
      *out = static_cast<int32_t>(static_cast<uint32_t>(it->get<int64_t>()));
      return Read::kOk;
    case json::value_t::number_unsigned:
      *out = static_cast<int32_t>(static_cast<uint32_t>(it->get<uint64_t>()));
      return Read::kOk;
    case json::value_t::boolean:
      *out = it->get<bool>() ? 1 : 0;
      return Read::kOk;
    case json::value_t::number_float: {
      // Converting a double outside the int range is undefined, so such values are refused.
      double cut = std::trunc(it->get<double>());
      if (!(cut >= std::numeric_limits<int32_t>::min() &&
            cut <= std::numeric_limits<int32_t>::max())) {
        return Read::kInvalid;
      }
      *out = static_cast<int32_t>(cut);
      return Read::kOk;
    }
    default:
      return Read::kWrongType;
  }
}

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z')
    return c - 'A';
  if (c >= 'a' && c <= 'z')
    return c - 'a' + 26;
  if (c >= '0' && c <= '9')
    return c - '0' + 52;
  if (c == '+')
    return 62;
  if (c == '/')
    return 63;
  return -1;
}

bool IsIpV4(const std::string& text) {
  in_addr address;
  return inet_pton(AF_INET, text.c_str(), &address) == 1;
}

bool IsIpV6(const std::string& text) {
  in6_addr address;
  return inet_pton(AF_INET6, text.c_str(), &address) == 1;
}

// The endpoint form "[address]" of an IPv6 host.
bool IsBracketedIpV6(const std::string& text) {
  return text.size() > 2 && text.front() == '[' && text.back() == ']' &&
         IsIpV6(text.substr(1, text.size() - 2));
}

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Labels of letters, digits and inner hyphens, 1 to 63 bytes, joined by dots.
bool IsDnsName(std::string_view name) {
  if (name.empty() || name.size() > 253) {
    return false;
  }
  while (true) {
    size_t dot = name.find('.');
    std::string_view label = name.substr(0, dot);
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') {
      return false;
    }
    for (char c : label) {
      if (!IsAlnum(c) && c != '-') {
        return false;
      }
    }
    if (dot == std::string_view::npos) {
      return true;
    }
    name.remove_prefix(dot + 1);
  }
}

}  // namespace

bool IsWireGuardKey(const std::string& text) {
  if (text.size() != 44 || text[43] != '=') {
    return false;
  }
  for (size_t i = 0; i < 43; ++i) {
    if (Base64Value(text[i]) < 0) {
      return false;
    }
  }
  // 43 characters carry 258 bits; the two beyond the 256 of a key must be zero.
  return (Base64Value(text[42]) & 3) == 0;
}

ParamsStatus ReadConnectParams(const json& params, ConnectParams* out) {
  if (!params.is_object()) {
    return ParamsStatus::kWrongType;
  }
  const Read reads[] = {
      ReadString(params, "wgPrivateKey", &out->wg_private_key),
      ReadString(params, "ipV4", &out->ip_v4),
      ReadString(params, "ipV6", &out->ip_v6),
      ReadString(params, "hostPublicKey", &out->host_public_key),
      ReadString(params, "host", &out->host),
      ReadInt32(params, "port", &out->port),
      ReadString(params, "address", &out->address),
      ReadInt32(params, "sessionId", &out->session_id),
      ReadString(params, "nodeAddress", &out->node_address),
  };
  bool invalid = false;
  for (Read read : reads) {
    if (read == Read::kWrongType) {
      return ParamsStatus::kWrongType;
    }
    invalid |= read == Read::kInvalid;
  }
  if (invalid || !IsWireGuardKey(out->wg_private_key) || !IsWireGuardKey(out->host_public_key) ||
      !IsIpV4(out->ip_v4) || !IsIpV6(out->ip_v6) ||
      !(IsIpV4(out->host) || IsIpV6(out->host) || IsBracketedIpV6(out->host) ||
        IsDnsName(out->host)) ||
      out->port < 1 || out->port > 65535) {
    return ParamsStatus::kInvalid;
  }
  return ParamsStatus::kOk;
}

std::string ConfigFileText(const ConnectParams& params, int listen_port) {
  return "[Interface]\n"
         "PrivateKey = " +
         params.wg_private_key + "\n" + "ListenPort = " + std::to_string(listen_port) + "\n" +
         "Address = " + params.ip_v4 + "/32, " + params.ip_v6 + "/128\n" +
         "DNS = 10.8.0.1\n"
         "[Peer]\n"
         "PublicKey = " +
         params.host_public_key + "\n" +
         "AllowedIPs = 0.0.0.0/0, ::/0\n"
         "Endpoint = " +
         params.host + ":" + std::to_string(params.port) + "\n" + "PersistentKeepalive = 15\n";
}

std::string StatusText(const ConnectParams& params) {
  json status = json::object();
  status["address"] = params.address;
  status["interface"] = "wg98";
  status["nodeAddress"] = params.node_address;
  status["sessionId"] = params.session_id;
  return status.dump();
}

}  // namespace tunnel_host
