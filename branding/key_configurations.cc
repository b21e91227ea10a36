/*
 * Binds keychain access groups to the platform's key code: each entry point picks a group
 * constant, wraps it in a configuration and hands that to a provider, factory or measurement. The
 * passkey functions share the webauthn-uvk group, while the profile service and the measurement
 * share unexportable-keys. Where a provider cannot be had, the result is a null pointer or a
 * left-out source rather than an error. The software-key feature is read at each call, so the
 * hardware provider and the support answer can change with it between calls.
 */
#include "branding/key_configurations.h"

#include "branding/keychain_access_groups.h"
#include "platform/base/task_runner.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"

namespace branding {

const base::Feature kWebAuthenticationUseInsecureSoftwareUnexportableKeys{
    "WebAuthenticationUseInsecureSoftwareUnexportableKeys", base::FEATURE_DISABLED_BY_DEFAULT};
const base::Feature kTpmLatencyMetrics{"TpmLatencyMetrics", base::FEATURE_ENABLED_BY_DEFAULT};

crypto::UnexportableKeyProvider::Config UnexportableKeyConfigForGroup(const char* group) {
  crypto::UnexportableKeyProvider::Config config;
  config.keychain_access_group = group;
  return config;
}

device::fido::mac::AuthenticatorConfig TouchIdAuthenticatorConfig(
    std::vector<uint8_t> credential_metadata_secret) {
  // The group is a namespace-scope constant, so the pointer from data() stays valid however long
  // the configuration is kept.
  return {kWebAuthnKeychainAccessGroup.data(), std::move(credential_metadata_secret)};
}

std::unique_ptr<crypto::UnexportableKeyProvider> PasskeyEnclaveHardwareKeyProvider() {
  // Tested before any configuration is built, so the software provider is had without a group and
  // does not depend on the entitlements.
  if (base::FeatureList::IsEnabled(kWebAuthenticationUseInsecureSoftwareUnexportableKeys))
    return crypto::GetSoftwareUnsecureUnexportableKeyProvider();
  return crypto::GetUnexportableKeyProvider(
      UnexportableKeyConfigForGroup(kWebAuthnUvkKeychainAccessGroup.data()));
}

std::unique_ptr<crypto::UserVerifyingKeyProvider> PasskeyEnclaveUserVerifyingKeyProvider() {
  return crypto::GetUserVerifyingKeyProvider(PasskeyEnclaveSignatureKeyConfig(std::nullopt));
}

crypto::UserVerifyingKeyConfig PasskeyEnclaveSignatureKeyConfig(
    std::optional<crypto::AuthenticationContext> context) {
  return {kWebAuthnUvkKeychainAccessGroup.data(), std::move(context)};
}

void AreUserVerifyingKeysSupported(base::OnceCallback<void(bool)> callback) {
  if (base::FeatureList::IsEnabled(kWebAuthenticationUseInsecureSoftwareUnexportableKeys)) {
    // Posting means the callback has not run when this function returns. The lambda owns the
    // callback and must be mutable, because Run consumes it.
    base::PostTask([callback = std::move(callback)]() mutable { std::move(callback).Run(true); });
    return;
  }
  crypto::AreUserVerifyingKeysSupported(PasskeyEnclaveSignatureKeyConfig(std::nullopt),
                                        std::move(callback));
}

std::unique_ptr<client_certificates::PrivateKeyFactory> CreateCertificateProvisioningKeyFactory() {
  client_certificates::PrivateKeyFactory::SourceFactories sources;
  if (auto unexportable = client_certificates::UnexportableKeyFactory::TryCreate(
          UnexportableKeyConfigForGroup(kDeviceTrustKeychainAccessGroup.data()))) {
    // The entry is added only for a non-null factory; without it, looking up the unexportable
    // source gives null and the software source below still works.
    sources[client_certificates::PrivateKeySource::kUnexportableKey] = std::move(unexportable);
  }
  sources[client_certificates::PrivateKeySource::kSoftwareKey] =
      std::make_unique<client_certificates::SoftwareKeyFactory>();
  return std::make_unique<client_certificates::PrivateKeyFactory>(std::move(sources));
}

UnexportableKeyServiceFactory* UnexportableKeyServiceFactory::GetInstance() {
  // The static is initialised once, on the first call, and the object is never deleted, so no
  // destructor runs at exit while other code may still hold the pointer.
  static UnexportableKeyServiceFactory* const factory = new UnexportableKeyServiceFactory();
  return factory;
}

unexportable_keys::UnexportableKeyService* UnexportableKeyServiceFactory::GetForBrowserContext(
    content::BrowserContext* context) {
  return static_cast<unexportable_keys::UnexportableKeyService*>(
      GetInstance()->GetServiceForContext(context, /*create=*/true));
}

UnexportableKeyServiceFactory::UnexportableKeyServiceFactory()
    : BrowserContextKeyedServiceFactory("UnexportableKeyService",
                                        BrowserContextDependencyManager::GetInstance()) {}

KeyedService* UnexportableKeyServiceFactory::BuildServiceInstanceFor(
    content::BrowserContext* /*context*/) const {
  std::unique_ptr<crypto::UnexportableKeyProvider> provider = crypto::GetUnexportableKeyProvider(
      UnexportableKeyConfigForGroup(kUnexportableKeysKeychainAccessGroup.data()));
  // No provider means no service for this profile, which GetForBrowserContext passes on as null;
  // its callers must check.
  if (!provider)
    return nullptr;
  return new unexportable_keys::UnexportableKeyService(std::move(provider));
}

void MaybeMeasureTpmOperations() {
  // The feature is read now, not when the task runs, so turning it off after this call does not
  // stop a measurement already posted.
  if (!base::FeatureList::IsEnabled(kTpmLatencyMetrics))
    return;
  base::PostTask([] {
    crypto::MeasureTpmOperationsInternal(
        UnexportableKeyConfigForGroup(kUnexportableKeysKeychainAccessGroup.data()));
  });
}

}  // namespace branding
