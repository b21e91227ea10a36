// The browser's keychain access groups: team identifier, ".", the default bundle identifier, ".",
// suffix. The team part is empty, so every group begins with a dot; the groups never follow the
// bundle identifier the browser finds at start-up.
#ifndef BRANDING_KEYCHAIN_ACCESS_GROUPS_H_
#define BRANDING_KEYCHAIN_ACCESS_GROUPS_H_

#include "branding/constexpr_text.h"
#include "branding/product_identity.h"

namespace branding {

inline constexpr char kKeychainAccessGroupTeamIdentifier[] = "";

// Touch ID credentials of the platform authenticator.
inline constexpr auto kWebAuthnKeychainAccessGroup =
    JoinTexts(kKeychainAccessGroupTeamIdentifier, ".", kDefaultBundleIdentifier, ".webauthn");
// The passkey enclave's hardware and user-verifying keys.
inline constexpr auto kWebAuthnUvkKeychainAccessGroup =
    JoinTexts(kKeychainAccessGroupTeamIdentifier, ".", kDefaultBundleIdentifier, ".webauthn-uvk");
// The enterprise device-trust signing key and the enterprise client-certificate keys.
inline constexpr auto kDeviceTrustKeychainAccessGroup =
    JoinTexts(kKeychainAccessGroupTeamIdentifier, ".", kDefaultBundleIdentifier, ".devicetrust");
// The profile's unexportable-key service and the start-up measurement.
inline constexpr auto kUnexportableKeysKeychainAccessGroup =
    JoinTexts(kKeychainAccessGroupTeamIdentifier,
              ".",
              kDefaultBundleIdentifier,
              ".unexportable-keys");

}  // namespace branding

#endif  // BRANDING_KEYCHAIN_ACCESS_GROUPS_H_
