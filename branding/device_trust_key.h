// The enterprise device-trust signing key: a permanent Secure Enclave P-256 key in the devicetrust
// access group.
#ifndef BRANDING_DEVICE_TRUST_KEY_H_
#define BRANDING_DEVICE_TRUST_KEY_H_

#include <cstdint>
#include <memory>

#include "platform/mac/keychain/apple_keychain.h"
#include "platform/mac/keychain/sec_key.h"

namespace branding {

inline constexpr char kDeviceTrustSigningKeyLabel[] = "GoogleChromeEnterpriseDTSigningKey";
// Recorded for a failed creation that reported no error.
inline constexpr int32_t kNoErrorObjectStatus = -4960;

security::SecKeyAttributes DeviceTrustSigningKeyAttributes();

// Deletes an existing key of the same label and type, then creates the key in `keychain`. A
// failure is recorded as a Create of the permanent key with the error's code; null then.
std::unique_ptr<security::SecKey> CreateDeviceTrustSigningKey(
    const crypto::AppleKeychain& keychain);

}  // namespace branding

#endif  // BRANDING_DEVICE_TRUST_KEY_H_
