/*
 * Runs one table of cases against the unexportable and the user-verifying provider functions,
 * which must agree because they share one availability rule. Each case sets the feature and the
 * enclave, asks for both providers, then runs the task queue to collect the posted answer.
 */
#include "platform/crypto/unexportable_key.h"

#include <gtest/gtest.h>

#include "platform/base/task_runner.h"
#include "platform/crypto/user_verifying_key.h"
#include "platform/mac/security/entitlements.h"
#include "platform/mac/security/scoped_entitlements_for_testing.h"

namespace crypto {
namespace {

TEST(UnexportableKeyTest, ProvidersNeedFeatureGroupEnclaveAndEntitlement) {
  // Only ".g" is entitled, so ".h" and "g" are refused while everything else is in place; "g"
  // shows that the leading dot counts.
  security::ScopedEntitlementsForTesting entitlements({".g"});
  ASSERT_TRUE(entitlements.ok());
  const struct {
    const char* name;
    const char* group;
    bool feature;
    bool enclave;
    bool available;
  } cases[] = {
      {"all there", ".g", true, true, true},       {"feature off", ".g", false, true, false},
      {"no enclave", ".g", true, false, false},    {"not entitled", ".h", true, true, false},
      {"without the dot", "g", true, true, false}, {"empty group", "", true, true, false},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so one case's override is destroyed before the next begins.
    base::ScopedFeatureOverrideForTesting feature(kEnableMacUnexportableKeys, c.feature);
    security::SetSecureEnclaveAvailableForTesting(c.enclave);
    UnexportableKeyProvider::Config config;
    config.keychain_access_group = c.group;
    std::unique_ptr<UnexportableKeyProvider> provider = GetUnexportableKeyProvider(config);
    EXPECT_EQ(provider != nullptr, c.available) << c.name;
    if (provider) {
      EXPECT_EQ(provider->config().keychain_access_group, c.group);
      EXPECT_FALSE(provider->is_software());
    }
    EXPECT_EQ(GetUserVerifyingKeyProvider({c.group, std::nullopt}) != nullptr, c.available);
    // Starts empty, so an answer that has not come yet can be told from an answer of false.
    std::optional<bool> supported;
    AreUserVerifyingKeysSupported({c.group, std::nullopt},
                                  [&](bool answer) { supported = answer; });
    EXPECT_FALSE(supported.has_value()) << "the answer is posted";
    base::RunUntilIdle();
    EXPECT_EQ(supported, c.available) << c.name;
    // Software keys are always there.
    EXPECT_TRUE(GetSoftwareUnsecureUnexportableKeyProvider()->is_software());
  }
  // The enclave setting has no scoped object to restore it, so it is switched on again here
  // whatever the last case chose.
  security::SetSecureEnclaveAvailableForTesting(true);
}

}  // namespace
}  // namespace crypto
