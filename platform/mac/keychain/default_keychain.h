// The keychain that the browser's code uses.
#ifndef PLATFORM_MAC_KEYCHAIN_DEFAULT_KEYCHAIN_H_
#define PLATFORM_MAC_KEYCHAIN_DEFAULT_KEYCHAIN_H_

#include <memory>

#include "platform/base/command_line.h"
#include "platform/mac/keychain/apple_keychain.h"

namespace crypto {

// An empty in-memory keychain under the switch "use-mock-keychain", else the user's keychain.
std::unique_ptr<AppleKeychain> CreateDefaultKeychain(const base::CommandLine& command_line);

}  // namespace crypto

#endif  // PLATFORM_MAC_KEYCHAIN_DEFAULT_KEYCHAIN_H_
