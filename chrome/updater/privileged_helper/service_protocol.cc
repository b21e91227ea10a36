/*
 * Builds the protocol's description once, on first use, and gives each caller a reference to that
 * same constant object.
 */
#include "chrome/updater/privileged_helper/service_protocol.h"

namespace updater::privileged_helper {

const xpc::Interface& PrivilegedHelperServiceInterface() {
  static const xpc::Interface interface(
      kServiceProtocolName,
      {{kSetupSystemUpdaterSelector, {xpc::ArgumentType::kString}, {xpc::ArgumentType::kInteger}}});
  return interface;
}

}  // namespace updater::privileged_helper
