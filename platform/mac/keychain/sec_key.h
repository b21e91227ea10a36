// Keys in the keychain, in the shape of the Security framework's SecKey calls. Keys are P-256 keys
// made with OpenSSL; "Secure Enclave" keys follow the enclave's rules (the enclave must be there
// and the access group entitled) but live in the keychain file like any other item.
#ifndef PLATFORM_MAC_KEYCHAIN_SEC_KEY_H_
#define PLATFORM_MAC_KEYCHAIN_SEC_KEY_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mac/keychain/apple_keychain.h"

namespace security {

inline constexpr char kSecAttrKeyTypeECSECPrimeRandom[] = "kSecAttrKeyTypeECSECPrimeRandom";
inline constexpr char kSecAttrTokenIDSecureEnclave[] = "kSecAttrTokenIDSecureEnclave";
inline constexpr char kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly[] =
    "kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly";
inline constexpr uint64_t kSecAccessControlPrivateKeyUsage = 0x40000000;

// What a failed call reports.
struct SecError {
  OSStatus code;
  std::string description;
};

struct SecAccessControl {
  std::string protection;
  uint64_t flags = 0;
};

// Null, with *error (when not null) set, for an accessibility this stand-in does not know.
std::unique_ptr<SecAccessControl> SecAccessControlCreateWithFlags(std::string_view protection,
                                                                  uint64_t flags,
                                                                  std::optional<SecError>* error);

// kSecPrivateKeyAttrs.
struct SecPrivateKeyAttributes {
  bool is_permanent = false;                               // kSecAttrIsPermanent
  std::shared_ptr<const SecAccessControl> access_control;  // kSecAttrAccessControl
};

// The attribute dictionary of SecKeyCreateRandomKey.
struct SecKeyAttributes {
  std::string access_group;  // kSecAttrAccessGroup
  std::string key_type;      // kSecAttrKeyType
  std::string token_id;      // kSecAttrTokenID; empty for a software key
  int key_size_in_bits = 0;  // kSecAttrKeySizeInBits
  std::string label;         // kSecAttrLabel
  SecPrivateKeyAttributes private_key_attributes;
};

class SecKey {
 public:
  SecKey(crypto::KeyItem item, std::vector<uint8_t> public_key);
  SecKey(const SecKey&) = delete;
  SecKey& operator=(const SecKey&) = delete;
  ~SecKey();
  const crypto::KeyItem& item() const { return item_; }
  // The public key, DER SubjectPublicKeyInfo.
  const std::vector<uint8_t>& public_key() const { return public_key_; }

 private:
  crypto::KeyItem item_;
  std::vector<uint8_t> public_key_;
};

// A new P-256 key (key type kSecAttrKeyTypeECSECPrimeRandom, 256 bits; errSecParam otherwise). A
// Secure Enclave key needs the enclave (errSecNotAvailable) and an access group listed in the
// running executable's "keychain-access-groups" (errSecMissingEntitlement). A permanent key is
// added to `keychain`. On failure null, with *error (when not null) set.
std::unique_ptr<SecKey> SecKeyCreateRandomKey(const crypto::AppleKeychain& keychain,
                                              const SecKeyAttributes& attributes,
                                              std::optional<SecError>* error);

}  // namespace security

#endif  // PLATFORM_MAC_KEYCHAIN_SEC_KEY_H_
