// The key configurations that carry the browser's keychain access groups into the platform's key
// providers, at each platform point that makes or uses such keys.
#ifndef BRANDING_KEY_CONFIGURATIONS_H_
#define BRANDING_KEY_CONFIGURATIONS_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/base/feature_list.h"
#include "platform/base/once_callback.h"
#include "platform/crypto/unexportable_key.h"
#include "platform/crypto/unexportable_key_service.h"
#include "platform/crypto/user_verifying_key.h"
#include "platform/enterprise/private_key_factory.h"
#include "platform/keyed_service/browser_context_keyed_service_factory.h"
#include "platform/webauthn/touch_id_authenticator_config.h"

namespace branding {

// The platform's switches over these points: software keys for the passkey enclave (off by
// default) and the start-up measurement (on by default).
extern const base::Feature kWebAuthenticationUseInsecureSoftwareUnexportableKeys;
extern const base::Feature kTpmLatencyMetrics;

// A configuration that sets only the group: no application tag, no access control.
crypto::UnexportableKeyProvider::Config UnexportableKeyConfigForGroup(const char* group);

// A profile's Touch ID authenticator: the webauthn group and the profile's metadata secret as is.
device::fido::mac::AuthenticatorConfig TouchIdAuthenticatorConfig(
    std::vector<uint8_t> credential_metadata_secret);

// The passkey enclave's hardware-key provider: the software one under the insecure-software
// feature, else the provider for the webauthn-uvk group; null when there is none.
std::unique_ptr<crypto::UnexportableKeyProvider> PasskeyEnclaveHardwareKeyProvider();
// The enclave's user-verifying key provider, without an authentication context; null when none.
std::unique_ptr<crypto::UserVerifyingKeyProvider> PasskeyEnclaveUserVerifyingKeyProvider();
// The configuration of a user-verifying signature, with the request's context when it has one.
crypto::UserVerifyingKeyConfig PasskeyEnclaveSignatureKeyConfig(
    std::optional<crypto::AuthenticationContext> context);
// Posts whether user-verifying keys can be made: yes under the insecure-software feature (no
// group used), else the platform's answer for the webauthn-uvk group.
void AreUserVerifyingKeysSupported(base::OnceCallback<void(bool)> callback);

// The private-key factory of the profile service "CertificateProvisioningService": the
// unexportable source only when the devicetrust group has a provider, the software source always.
std::unique_ptr<client_certificates::PrivateKeyFactory> CreateCertificateProvisioningKeyFactory();

// Builds a profile's "UnexportableKeyService" only when the unexportable-keys group has a provider.
class UnexportableKeyServiceFactory : public BrowserContextKeyedServiceFactory {
 public:
  // Process-wide, created on first use and kept for the life of the process.
  static UnexportableKeyServiceFactory* GetInstance();
  // The profile's service; null when the profile has none.
  static unexportable_keys::UnexportableKeyService* GetForBrowserContext(
      content::BrowserContext* context);

 private:
  UnexportableKeyServiceFactory();
  KeyedService* BuildServiceInstanceFor(content::BrowserContext* context) const override;
};

// At browser start: posts the platform's measurement with the unexportable-keys group while the
// feature "TpmLatencyMetrics" is on.
void MaybeMeasureTpmOperations();

}  // namespace branding

#endif  // BRANDING_KEY_CONFIGURATIONS_H_
