/*
 * Checks which access group reaches each platform point and what that point yields under different
 * entitlements and features. The central test walks a table of entitlement sets and, for each,
 * asks for the passkey providers, the certificate key factory and a profile's key service.
 * Entitlements and feature overrides are scoped objects, so they have to be alive while the
 * function under test runs. Answers and measurements that are posted become visible after
 * RunUntilIdle, which is why the tests look both before and after it.
 */
#include "branding/key_configurations.h"

#include <gtest/gtest.h>

#include <string>

#include "branding/keychain_access_groups.h"
#include "platform/base/task_runner.h"
#include "platform/keyed_service/browser_context.h"
#include "platform/keyed_service/browser_context_dependency_manager.h"
#include "platform/mac/security/scoped_entitlements_for_testing.h"

namespace branding {
namespace {

using client_certificates::PrivateKeySource;

// The groups are spelled out here instead of being built from the constants under test, so a
// change to a suffix, the bundle identifier or the leading dot fails a test. Being std::string,
// they compare by text and not by pointer.
const std::string kWebAuthn = ".com.Velmora.Velmora.webauthn";
const std::string kWebAuthnUvk = ".com.Velmora.Velmora.webauthn-uvk";
const std::string kDeviceTrust = ".com.Velmora.Velmora.devicetrust";
const std::string kUnexportableKeys = ".com.Velmora.Velmora.unexportable-keys";

TEST(KeyConfigurationsTest, AccessGroupsKeepTheirLeadingDot) {
  EXPECT_EQ(kWebAuthnKeychainAccessGroup.data(), kWebAuthn);
  EXPECT_EQ(kWebAuthnUvkKeychainAccessGroup.data(), kWebAuthnUvk);
  EXPECT_EQ(kDeviceTrustKeychainAccessGroup.data(), kDeviceTrust);
  EXPECT_EQ(kUnexportableKeysKeychainAccessGroup.data(), kUnexportableKeys);
}

TEST(KeyConfigurationsTest, TouchIdConfigurationCarriesTheSecretAsIs) {
  const device::fido::mac::AuthenticatorConfig config = TouchIdAuthenticatorConfig({9, 8, 7});
  EXPECT_EQ(config.keychain_access_group, kWebAuthn);
  EXPECT_EQ(config.credential_metadata_secret, (std::vector<uint8_t>{9, 8, 7}));
}

TEST(KeyConfigurationsTest, SignatureConfigurationTakesTheRequestsContext) {
  const crypto::UserVerifyingKeyConfig with =
      PasskeyEnclaveSignatureKeyConfig(crypto::AuthenticationContext{"request-context"});
  EXPECT_EQ(with.keychain_access_group, kWebAuthnUvk);
  ASSERT_TRUE(with.authentication_context.has_value());
  EXPECT_EQ(with.authentication_context->id, "request-context");
  // Without a context the field stays disengaged, which differs from an engaged context with an
  // empty id.
  EXPECT_FALSE(PasskeyEnclaveSignatureKeyConfig(std::nullopt).authentication_context.has_value());
}

// A profile reduced to its keyed services: they are set up when it is constructed and torn down
// when it goes out of scope.
class ProfileContext : public content::BrowserContext {
 public:
  ProfileContext() : content::BrowserContext("/nonexistent/Default", false) {
    BrowserContextDependencyManager::GetInstance()->CreateBrowserContextServices(this);
  }
  ~ProfileContext() override {
    BrowserContextDependencyManager::GetInstance()->DestroyBrowserContextServices(this);
  }
};

// What each platform point gets, for an executable entitled to some of the groups.
TEST(KeyConfigurationsTest, EachPointPassesItsGroupAndFollowsTheEntitlements) {
  // Constructs the factory, and so ties it to the dependency manager, before the first
  // ProfileContext asks that manager to create services.
  UnexportableKeyServiceFactory::GetInstance();
  // One passkeys flag covers the hardware provider, the user-verifying provider and the support
  // answer, since those three use the webauthn-uvk group. In "without the dots", substr(1) turns
  // ".com.Velmora.Velmora.devicetrust" into "com.Velmora.Velmora.devicetrust"; the groups must
  // match exactly, so nothing but the software source is left.
  const struct {
    const char* name;
    std::vector<std::string> entitled;
    bool passkeys;
    bool device_trust;
    bool unexportable_keys;
  } cases[] = {
      {"all four", {kWebAuthn, kWebAuthnUvk, kDeviceTrust, kUnexportableKeys}, true, true, true},
      {"device trust only", {kDeviceTrust}, false, true, false},
      {"without the dots",
       {kWebAuthnUvk.substr(1), kDeviceTrust.substr(1), kUnexportableKeys.substr(1)},
       false,
       false,
       false},
      {"none", {}, false, false, false},
  };
  for (const auto& c : cases) {
    // Declared first in the loop body, so it outlives the providers and the profile of this case
    // and ends before the next case sets its own entitlements.
    security::ScopedEntitlementsForTesting entitlements(c.entitled);
    ASSERT_TRUE(entitlements.ok());

    std::unique_ptr<crypto::UnexportableKeyProvider> hardware = PasskeyEnclaveHardwareKeyProvider();
    EXPECT_EQ(hardware != nullptr, c.passkeys) << c.name;
    if (hardware) {
      EXPECT_EQ(hardware->config().keychain_access_group, kWebAuthnUvk);
      EXPECT_EQ(hardware->config().application_tag, "");
      EXPECT_EQ(hardware->config().access_control,
                crypto::UnexportableKeyProvider::Config::AccessControl::kNone);
    }
    std::unique_ptr<crypto::UserVerifyingKeyProvider> uv = PasskeyEnclaveUserVerifyingKeyProvider();
    EXPECT_EQ(uv != nullptr, c.passkeys) << c.name;
    if (uv) {
      EXPECT_EQ(uv->config().keychain_access_group, kWebAuthnUvk);
      EXPECT_FALSE(uv->config().authentication_context.has_value());
    }
    // An optional tells "no answer yet" from "no": an empty one equals neither true nor false, so
    // a callback that never ran fails even the cases that expect false.
    std::optional<bool> supported;
    AreUserVerifyingKeysSupported([&](bool answer) { supported = answer; });
    // The callback holds a reference to the local above, so the posted work must run before this
    // iteration ends.
    base::RunUntilIdle();
    EXPECT_EQ(supported, c.passkeys) << c.name;

    std::unique_ptr<client_certificates::PrivateKeyFactory> keys =
        CreateCertificateProvisioningKeyFactory();
    EXPECT_NE(keys->GetSource(PrivateKeySource::kSoftwareKey), nullptr) << c.name;
    // The cast relies on the factory storing an UnexportableKeyFactory under this source. A null
    // result stays null through the cast, which lets the next check work.
    const auto* unexportable = static_cast<const client_certificates::UnexportableKeyFactory*>(
        keys->GetSource(PrivateKeySource::kUnexportableKey));
    EXPECT_EQ(unexportable != nullptr, c.device_trust) << c.name;
    if (unexportable) {
      EXPECT_EQ(unexportable->provider().config().keychain_access_group, kDeviceTrust);
    }

    // A new profile for each case, made under that case's entitlements, so a service built for an
    // earlier case cannot answer for this one.
    ProfileContext profile;
    unexportable_keys::UnexportableKeyService* service =
        UnexportableKeyServiceFactory::GetForBrowserContext(&profile);
    EXPECT_EQ(service != nullptr, c.unexportable_keys) << c.name;
    if (service) {
      EXPECT_EQ(service->provider().config().keychain_access_group, kUnexportableKeys);
    }
  }
}

TEST(KeyConfigurationsTest, SoftwareFeatureUsesNoGroup) {
  // With no entitlements the group-based provider would be null, so the non-null provider below
  // can come only from the software branch.
  security::ScopedEntitlementsForTesting entitlements({});
  ASSERT_TRUE(entitlements.ok());
  base::ScopedFeatureOverrideForTesting software(
      kWebAuthenticationUseInsecureSoftwareUnexportableKeys, true);
  std::unique_ptr<crypto::UnexportableKeyProvider> hardware = PasskeyEnclaveHardwareKeyProvider();
  ASSERT_NE(hardware, nullptr);
  EXPECT_TRUE(hardware->is_software());
  EXPECT_EQ(hardware->config().keychain_access_group, "");
  std::optional<bool> supported;
  AreUserVerifyingKeysSupported([&](bool answer) { supported = answer; });
  EXPECT_FALSE(supported.has_value()) << "the answer is posted";
  base::RunUntilIdle();
  EXPECT_EQ(supported, true);
}

TEST(KeyConfigurationsTest, StartUpMeasurementFollowsItsFeature) {
  // Discards measurements recorded earlier in the process, so the counts below belong to this
  // test.
  crypto::TakeMeasuredConfigsForTesting();
  MaybeMeasureTpmOperations();
  EXPECT_TRUE(crypto::TakeMeasuredConfigsForTesting().empty()) << "posted, not run";
  base::RunUntilIdle();
  const std::vector<crypto::UnexportableKeyProvider::Config> measured =
      crypto::TakeMeasuredConfigsForTesting();
  ASSERT_EQ(measured.size(), 1u);
  EXPECT_EQ(measured[0].keychain_access_group, kUnexportableKeys);

  base::ScopedFeatureOverrideForTesting off(kTpmLatencyMetrics, false);
  MaybeMeasureTpmOperations();
  // The loop runs here as well: a task posted by mistake would otherwise stay queued and the check
  // would pass without proving anything.
  base::RunUntilIdle();
  EXPECT_TRUE(crypto::TakeMeasuredConfigsForTesting().empty());
}

}  // namespace
}  // namespace branding
