// The privileged helper's XPC protocol, as both the helper and the browser speak it.
#ifndef CHROME_UPDATER_PRIVILEGED_HELPER_SERVICE_PROTOCOL_H_
#define CHROME_UPDATER_PRIVILEGED_HELPER_SERVICE_PROTOCOL_H_

#include "platform/mac/xpc/xpc_interface.h"

namespace updater::privileged_helper {

inline constexpr char kServiceProtocolName[] = "PrivilegedHelperServiceProtocol";
// Takes the browser app's path; the reply carries one integer, the set-up's result.
inline constexpr char kSetupSystemUpdaterSelector[] = "setupSystemUpdaterWithBrowserPath:reply:";

// PrivilegedHelperServiceProtocol with its one method.
const xpc::Interface& PrivilegedHelperServiceInterface();

}  // namespace updater::privileged_helper

#endif  // CHROME_UPDATER_PRIVILEGED_HELPER_SERVICE_PROTOCOL_H_
