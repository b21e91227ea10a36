/*
 * Chooses the keychain by a command-line switch; without a known home folder, the FileKeychain
 * gets an empty folder and its accesses answer errSecNoSuchKeychain.
 */
#include "platform/mac/keychain/default_keychain.h"

#include "platform/base/browser_switches.h"
#include "platform/mac/keychain/file_keychain.h"
#include "platform/mac/keychain/mock_apple_keychain.h"

namespace crypto {

std::unique_ptr<AppleKeychain> CreateDefaultKeychain(const base::CommandLine& command_line) {
  if (command_line.HasSwitch(switches::kUseMockKeychain))
    return std::make_unique<MockAppleKeychain>();
  return std::make_unique<FileKeychain>(FileKeychain::DefaultFolder().value_or(""));
}

}  // namespace crypto
