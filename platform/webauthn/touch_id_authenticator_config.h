// What the platform's Touch ID authenticator needs of a profile.
#ifndef PLATFORM_WEBAUTHN_TOUCH_ID_AUTHENTICATOR_CONFIG_H_
#define PLATFORM_WEBAUTHN_TOUCH_ID_AUTHENTICATOR_CONFIG_H_

#include <cstdint>
#include <string>
#include <vector>

namespace device::fido::mac {

struct AuthenticatorConfig {
  // Where its credentials are kept.
  std::string keychain_access_group;
  // The profile's secret for encrypting credential metadata.
  std::vector<uint8_t> credential_metadata_secret;
};

}  // namespace device::fido::mac

#endif  // PLATFORM_WEBAUTHN_TOUCH_ID_AUTHENTICATOR_CONFIG_H_
