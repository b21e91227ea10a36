// SMJobBless in its shape: installs the privileged helper tool an app carries in
// Contents/Library/LaunchServices as a launchd daemon and starts it as root. The tool's embedded
// Info.plist names the clients that may bless it (SMAuthorizedClients) and its embedded launchd
// plist becomes the daemon's job file.
#ifndef PLATFORM_MAC_SERVICE_MANAGEMENT_SERVICE_MANAGEMENT_H_
#define PLATFORM_MAC_SERVICE_MANAGEMENT_SERVICE_MANAGEMENT_H_

#include <string>
#include <string_view>

#include "platform/mac/authorization/authorization.h"

namespace service_management {

inline constexpr char kSMDomainSystemLaunchd[] = "kSMDomainSystemLaunchd";

inline constexpr int kSMErrorInternalFailure = 2;
inline constexpr int kSMErrorInvalidSignature = 3;
inline constexpr int kSMErrorAuthorizationFailure = 4;
inline constexpr int kSMErrorToolNotValid = 5;
inline constexpr int kSMErrorServiceUnavailable = 7;
inline constexpr int kSMErrorInvalidPlist = 10;

// Where blessed daemons live.
inline constexpr char kPrivilegedHelperToolsFolder[] = "/Library/PrivilegedHelperTools";
inline constexpr char kLaunchDaemonsFolder[] = "/Library/LaunchDaemons";

struct BlessError {
  int code = 0;
  std::string description;
};

// Blesses the tool `label` of the calling app (the main bundle) in the system domain: the
// authorization must hold the administrator right and the caller's code must satisfy one of the
// tool's SMAuthorizedClients. Copies the tool to kPrivilegedHelperToolsFolder/<label> (root's, mode
// 0544) and its launchd plist, with "Program" set to that copy, to
// kLaunchDaemonsFolder/<label>.plist, then starts the tool as root and waits until its Mach
// service (the label) answers. The copying is root's work, so here the caller must run as root.
// False with *error filled when anything fails.
bool SMJobBless(std::string_view domain,
                std::string_view label,
                authorization::AuthorizationRef authorization,
                BlessError* error);

}  // namespace service_management

#endif  // PLATFORM_MAC_SERVICE_MANAGEMENT_SERVICE_MANAGEMENT_H_
