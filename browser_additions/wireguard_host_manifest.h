// The native-messaging host manifest that lets the built-in extension start the VPN host.
#ifndef BROWSER_ADDITIONS_WIREGUARD_HOST_MANIFEST_H_
#define BROWSER_ADDITIONS_WIREGUARD_HOST_MANIFEST_H_

#include <cstddef>

namespace velmora {

// The whole manifest file, byte for byte (276 bytes, no line feed at the end).
inline constexpr char kWireGuardHostManifest[] =
    R"( {"name": "com.velmora.wireguard","description":"Native messaging WireGuard host",)"
    R"("path":"/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers/)"
    R"(tunnel_host","type": "stdio","allowed_origins":)"
    R"(["chrome-extension://kdhbopamfigenclphjaoeomlbcnkfhdi/"]})";
inline constexpr size_t kWireGuardHostManifestSize = sizeof(kWireGuardHostManifest) - 1;

// Where the manifest lives, relative to the user data directory.
inline constexpr char kWireGuardHostManifestPath[] =
    "NativeMessagingHosts/com.velmora.wireguard.json";

// Writes the manifest into the user data directory, creating "NativeMessagingHosts" when missing
// and replacing any earlier file whole. Does nothing without a user data directory; a failure is
// neither reported nor logged, and start-up goes on.
void InstallWireGuardHostManifest();

}  // namespace velmora

#endif  // BROWSER_ADDITIONS_WIREGUARD_HOST_MANIFEST_H_
