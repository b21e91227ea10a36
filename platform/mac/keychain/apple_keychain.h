// The keychain as the browser's code reaches it: generic-password items and key items, with the
// Security framework's status codes. Implementations: FileKeychain (the user's keychain) and
// MockAppleKeychain (in memory).
#ifndef PLATFORM_MAC_KEYCHAIN_APPLE_KEYCHAIN_H_
#define PLATFORM_MAC_KEYCHAIN_APPLE_KEYCHAIN_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mac/security/code_signing.h"

namespace security {

inline constexpr OSStatus errSecIO = -36;
inline constexpr OSStatus errSecAllocate = -108;
inline constexpr OSStatus errSecNotAvailable = -25291;
inline constexpr OSStatus errSecNoSuchKeychain = -25294;
inline constexpr OSStatus errSecInvalidKeychain = -25295;
inline constexpr OSStatus errSecDuplicateItem = -25299;
inline constexpr OSStatus errSecItemNotFound = -25300;
inline constexpr OSStatus errSecMissingEntitlement = -34018;

}  // namespace security

namespace crypto {

using security::OSStatus;

struct GenericPasswordItem {
  std::string service;
  std::string account;
  std::vector<uint8_t> data;
};

struct KeyItem {
  std::string label;
  std::string key_type;
  std::string token_id;  // Empty for a software key.
  std::string access_group;
  int key_size_in_bits = 0;
  std::string protection;  // The access control's accessibility.
  uint64_t access_control_flags = 0;
  std::vector<uint8_t> private_key;  // DER.
};

// Every item of one keychain. Secrets are wiped when it goes away.
struct KeychainContents {
  KeychainContents() = default;
  KeychainContents(const KeychainContents&) = default;
  KeychainContents& operator=(const KeychainContents&) = default;
  ~KeychainContents();

  std::vector<GenericPasswordItem> passwords;
  std::vector<KeyItem> keys;
};

class AppleKeychain {
 public:
  virtual ~AppleKeychain() = default;

  // The data of the generic password stored under exactly `service` and `account` into *data:
  // errSecSuccess, errSecItemNotFound, or the keychain's own error.
  OSStatus FindGenericPassword(std::string_view service,
                               std::string_view account,
                               std::vector<uint8_t>* data) const;
  // errSecDuplicateItem when an item of that service and account exists; service and account
  // must be UTF-8 (errSecParam).
  OSStatus AddGenericPassword(std::string_view service,
                              std::string_view account,
                              std::span<const uint8_t> data) const;

  // Keys are selected by label and key type, whatever their access group.
  OSStatus AddKey(const KeyItem& key) const;
  OSStatus FindKey(std::string_view label, std::string_view key_type, KeyItem* key) const;
  // Deletes every matching key; errSecItemNotFound when there was none.
  OSStatus DeleteKeys(std::string_view label, std::string_view key_type) const;

 protected:
  virtual OSStatus Read(KeychainContents* contents) const = 0;
  // Reads, applies `change` and, when it answers errSecSuccess, stores the result whole; answers
  // `change`'s status or the keychain's error.
  virtual OSStatus Modify(const std::function<OSStatus(KeychainContents&)>& change) const = 0;
};

}  // namespace crypto

#endif  // PLATFORM_MAC_KEYCHAIN_APPLE_KEYCHAIN_H_
