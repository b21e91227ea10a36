// The fixed places the host works with; tests hand in their own HostPaths.
#ifndef TUNNEL_HOST_HOST_PATHS_H_
#define TUNNEL_HOST_HOST_PATHS_H_

#include <string>

namespace tunnel_host {

inline constexpr char kHelpersDir[] =
    "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers";

// PATH of every command the host and its monitor run: the Helpers folder first.
inline constexpr char kSearchPath[] =
    "/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers:"
    "/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin";

struct HostPaths {
  std::string config = "/tmp/wg98.conf";
  std::string status = "/tmp/WG_status.json";
  std::string fifo = "/tmp/WG_fifo";
  std::string helpers = kHelpersDir;  // where isWGInstalled looks for the tools
};

}  // namespace tunnel_host

#endif  // TUNNEL_HOST_HOST_PATHS_H_
