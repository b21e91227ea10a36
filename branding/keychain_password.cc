/*
 * Fetches the master password from the keychain, or makes and stores one on first use. A lookup
 * comes first, and only "item not found" leads on to random bytes, Base64 and an add. A password
 * is handed out only if the keychain holds it; other paths return the default unavailable result
 * with a status. Temporary copies are wiped along the way, while the copy in the result is left to
 * the caller.
 */
#include "branding/keychain_password.h"

#include <openssl/crypto.h>

#include <array>
#include <vector>

#include "platform/base/logging.h"
#include "platform/crypto/base64.h"
#include "platform/crypto/random.h"

namespace branding {
namespace {

// A view, not a copy: the string must outlive the span and stay unchanged meanwhile.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace

KeychainPasswordResult GetKeychainPassword(const crypto::AppleKeychain& keychain) {
  KeychainPasswordResult result;
  std::vector<uint8_t> data;
  result.status =
      keychain.FindGenericPassword(kSafeStorageServiceName, kSafeStorageAccountName, &data);
  if (result.status == security::errSecSuccess) {
    result.source = KeychainPasswordResult::Source::kFound;
    result.password.assign(data.begin(), data.end());
    OPENSSL_cleanse(data.data(), data.size());
    return result;
  }
  // Other errors do not show that the item is absent, so creating one here could set a second
  // password against data already encrypted.
  if (result.status != security::errSecItemNotFound) {
    LOG(ERROR) << "Keychain lookup failed: " << result.status;
    return result;
  }

  std::array<uint8_t, kMasterPasswordRandomBytes> random;
  if (!crypto::RandBytes(random)) {
    // Never a predictable password in place of a random one.
    result.status = security::errSecAllocate;
    return result;
  }
  std::string password = base::Base64Encode(random);
  OPENSSL_cleanse(random.data(), random.size());
  result.status = keychain.AddGenericPassword(kSafeStorageServiceName, kSafeStorageAccountName,
                                              Bytes(password));
  if (result.status != security::errSecSuccess) {
    // This password was not stored, so data encrypted with it would be unreadable at the next
    // start; it is wiped, not returned.
    OPENSSL_cleanse(password.data(), password.size());
    // Another start made the item since the lookup: use its password rather than none.
    if (result.status == security::errSecDuplicateItem &&
        keychain.FindGenericPassword(kSafeStorageServiceName, kSafeStorageAccountName, &data) ==
            security::errSecSuccess) {
      // Replaces the duplicate-item status. If the second lookup fails instead, that status stays
      // and the source remains unavailable.
      result.status = security::errSecSuccess;
      result.source = KeychainPasswordResult::Source::kFound;
      result.password.assign(data.begin(), data.end());
      OPENSSL_cleanse(data.data(), data.size());
    }
    return result;
  }
  result.source = KeychainPasswordResult::Source::kCreated;
  result.password = std::move(password);
  return result;
}

}  // namespace branding
