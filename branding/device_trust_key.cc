/*
 * Describes the device-trust signing key in one set of attributes and creates it from them.
 * Creation takes the label and type for the deletion from that same set, so the key removed and
 * the key made can't drift apart. A failure is logged and returned as null.
 */
#include "branding/device_trust_key.h"

#include <optional>

#include "branding/keychain_access_groups.h"
#include "platform/enterprise/device_trust_keychain_metrics.h"

namespace branding {

security::SecKeyAttributes DeviceTrustSigningKeyAttributes() {
  security::SecKeyAttributes attributes;
  attributes.access_group = kDeviceTrustKeychainAccessGroup.data();
  attributes.key_type = security::kSecAttrKeyTypeECSECPrimeRandom;
  attributes.token_id = security::kSecAttrTokenIDSecureEnclave;
  attributes.key_size_in_bits = 256;
  attributes.label = kDeviceTrustSigningKeyLabel;
  attributes.private_key_attributes.is_permanent = true;
  // Readable once the device has been unlocked after a start, and bound to this device; the flag
  // permits private key operations.
  attributes.private_key_attributes.access_control = security::SecAccessControlCreateWithFlags(
      security::kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly,
      security::kSecAccessControlPrivateKeyUsage, /*error=*/nullptr);
  return attributes;
}

std::unique_ptr<security::SecKey> CreateDeviceTrustSigningKey(
    const crypto::AppleKeychain& keychain) {
  const security::SecKeyAttributes attributes = DeviceTrustSigningKeyAttributes();
  // Deletion comes first, so repeated calls leave one key, and a failed creation doesn't restore
  // the old one.
  keychain.DeleteKeys(attributes.label, attributes.key_type);
  std::optional<security::SecError> error;
  std::unique_ptr<security::SecKey> key =
      security::SecKeyCreateRandomKey(keychain, attributes, &error);
  if (!key) {
    enterprise_connectors::DeviceTrustKeychainMetrics::Log(
        enterprise_connectors::KeychainOperation::kCreate,
        enterprise_connectors::KeyPersistence::kPermanent,
        error ? error->code : kNoErrorObjectStatus);
  }
  return key;
}

}  // namespace branding
