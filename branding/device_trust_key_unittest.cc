/*
 * Checks the signing key's attributes, its replacement and its failure record against a mock
 * keychain. Scoped entitlements decide whether creation may use the access group, which is how one
 * test succeeds and the other fails. Failure records are shared by the whole process, and taking
 * them also empties the list.
 */
#include "branding/device_trust_key.h"

#include <gtest/gtest.h>

#include "platform/enterprise/device_trust_keychain_metrics.h"
#include "platform/mac/keychain/mock_apple_keychain.h"
#include "platform/mac/security/scoped_entitlements_for_testing.h"

namespace branding {
namespace {

// Starts with a dot, and the comparison is exact; the failure test relies on that.
constexpr char kGroup[] = ".com.Velmora.Velmora.devicetrust";

TEST(DeviceTrustKeyTest, Attributes) {
  const security::SecKeyAttributes attributes = DeviceTrustSigningKeyAttributes();
  EXPECT_EQ(attributes.access_group, kGroup);
  EXPECT_EQ(attributes.key_type, security::kSecAttrKeyTypeECSECPrimeRandom);
  EXPECT_EQ(attributes.token_id, security::kSecAttrTokenIDSecureEnclave);
  EXPECT_EQ(attributes.key_size_in_bits, 256);
  EXPECT_EQ(attributes.label, "GoogleChromeEnterpriseDTSigningKey");
  EXPECT_TRUE(attributes.private_key_attributes.is_permanent);
  ASSERT_NE(attributes.private_key_attributes.access_control, nullptr);
  EXPECT_EQ(attributes.private_key_attributes.access_control->protection,
            security::kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly);
  // The value of the private key usage flag alone, so an additional flag would fail here.
  EXPECT_EQ(attributes.private_key_attributes.access_control->flags, 0x40000000u);
}

TEST(DeviceTrustKeyTest, CreationReplacesTheOldKeyWhateverItsGroup) {
  security::ScopedEntitlementsForTesting entitlements({kGroup});
  ASSERT_TRUE(entitlements.ok());
  crypto::MockAppleKeychain keychain;
  crypto::KeyItem old_key;
  old_key.label = "GoogleChromeEnterpriseDTSigningKey";
  old_key.key_type = security::kSecAttrKeyTypeECSECPrimeRandom;
  // A group other than the new key's: deletion goes by label and type, so this key must vanish as
  // well.
  old_key.access_group = ".another.group";
  old_key.private_key = {1};
  ASSERT_EQ(keychain.AddKey(old_key), security::errSecSuccess);

  std::unique_ptr<security::SecKey> first = CreateDeviceTrustSigningKey(keychain);
  ASSERT_NE(first, nullptr);
  std::unique_ptr<security::SecKey> second = CreateDeviceTrustSigningKey(keychain);
  ASSERT_NE(second, nullptr);
  // Three keys have been added in all, the old one and two created; a single one left proves that
  // each creation cleared its predecessor.
  ASSERT_EQ(keychain.contents().keys.size(), 1u);
  EXPECT_EQ(keychain.contents().keys[0].access_group, kGroup);
  // The survivor is the second key, and the differing public keys show that it was newly
  // generated, not found again.
  EXPECT_EQ(keychain.contents().keys[0].private_key, second->item().private_key);
  EXPECT_NE(first->public_key(), second->public_key());
  EXPECT_TRUE(enterprise_connectors::DeviceTrustKeychainMetrics::TakeRecordsForTesting().empty());
}

TEST(DeviceTrustKeyTest, FailureIsRecordedWithItsCode) {
  // Discards records left by earlier tests, so that the count of one below belongs to this
  // creation.
  enterprise_connectors::DeviceTrustKeychainMetrics::TakeRecordsForTesting();
  // The group without its leading dot is not the group.
  security::ScopedEntitlementsForTesting entitlements({std::string(kGroup).substr(1)});
  ASSERT_TRUE(entitlements.ok());
  crypto::MockAppleKeychain keychain;
  EXPECT_EQ(CreateDeviceTrustSigningKey(keychain), nullptr);
  EXPECT_TRUE(keychain.contents().keys.empty());
  const auto records = enterprise_connectors::DeviceTrustKeychainMetrics::TakeRecordsForTesting();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].operation, enterprise_connectors::KeychainOperation::kCreate);
  EXPECT_EQ(records[0].persistence, enterprise_connectors::KeyPersistence::kPermanent);
  // The code comes from the reported error, not from the fallback kNoErrorObjectStatus.
  EXPECT_EQ(records[0].status, security::errSecMissingEntitlement);
}

}  // namespace
}  // namespace branding
