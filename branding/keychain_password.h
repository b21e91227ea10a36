// The keychain item that holds the master password of the browser's data encryptor.
#ifndef BRANDING_KEYCHAIN_PASSWORD_H_
#define BRANDING_KEYCHAIN_PASSWORD_H_

#include <cstddef>
#include <string>

#include "platform/mac/keychain/apple_keychain.h"

namespace branding {

inline constexpr char kSafeStorageServiceName[] = "Velmora Safe Storage";
inline constexpr char kSafeStorageAccountName[] = "Velmora";
// A new password is this many random bytes in standard Base64 (24 characters).
inline constexpr size_t kMasterPasswordRandomBytes = 16;

struct KeychainPasswordResult {
  enum class Source { kFound, kCreated, kUnavailable };
  Source source = Source::kUnavailable;
  // The keychain's error when unavailable, else errSecSuccess.
  security::OSStatus status = security::errSecSuccess;
  // Empty when unavailable; empty means "no key" to every user of it.
  std::string password;
};

// The stored password; when the keychain has none, a new one from the secure random source, added
// as a generic-password item. Any keychain error gives an empty password and adds nothing; only a
// failed lookup is logged, with its status. The password itself is never logged.
KeychainPasswordResult GetKeychainPassword(const crypto::AppleKeychain& keychain);

}  // namespace branding

#endif  // BRANDING_KEYCHAIN_PASSWORD_H_
