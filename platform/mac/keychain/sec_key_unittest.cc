/*
 * Checks key creation against a mock keychain, with the entitlements and the enclave's presence
 * set by the tests. One test runs a table of Secure Enclave requests and looks at both the answer
 * and what was stored. The other covers a key that is not permanent, an unsupported key type, an
 * unknown accessibility and a keychain that fails.
 */
#include "platform/mac/keychain/sec_key.h"

#include <gtest/gtest.h>

#include "platform/mac/keychain/mock_apple_keychain.h"
#include "platform/mac/security/entitlements.h"
#include "platform/mac/security/scoped_entitlements_for_testing.h"

namespace security {
namespace {

class SecKeyTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(entitlements_.ok()); }
  // The last case of the table leaves the enclave switched off, so it is switched on again for
  // whatever test runs next.
  void TearDown() override { SetSecureEnclaveAvailableForTesting(true); }

  // A request that passes the checks when `group` is entitled and the enclave is there, so a test
  // can change one thing and know what caused the refusal.
  static SecKeyAttributes EnclaveKey(const char* group, bool permanent) {
    SecKeyAttributes attributes;
    attributes.access_group = group;
    attributes.key_type = kSecAttrKeyTypeECSECPrimeRandom;
    attributes.token_id = kSecAttrTokenIDSecureEnclave;
    attributes.key_size_in_bits = 256;
    attributes.label = "Label";
    attributes.private_key_attributes.is_permanent = permanent;
    attributes.private_key_attributes.access_control =
        SecAccessControlCreateWithFlags(kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly,
                                        kSecAccessControlPrivateKeyUsage, nullptr);
    return attributes;
  }

  ScopedEntitlementsForTesting entitlements_{{".com.example.keys"}};
};

TEST_F(SecKeyTest, EnclaveKeysFollowTheEntitlementRule) {
  // The group has to match as a whole: "com.example.keys" lacks only the leading dot of the
  // entitled ".com.example.keys" and is still refused.
  const struct {
    const char* name;
    SecKeyAttributes attributes;
    bool enclave;
    std::optional<OSStatus> error;  // nullopt: created
  } cases[] = {
      {"entitled group", EnclaveKey(".com.example.keys", true), true, std::nullopt},
      {"group without its dot", EnclaveKey("com.example.keys", true), true,
       errSecMissingEntitlement},
      {"no group", EnclaveKey("", true), true, errSecMissingEntitlement},
      {"no enclave", EnclaveKey(".com.example.keys", true), false, errSecNotAvailable},
  };
  for (const auto& c : cases) {
    SetSecureEnclaveAvailableForTesting(c.enclave);
    // A new keychain for each case, so that the checks below see this case's key alone.
    crypto::MockAppleKeychain keychain;
    std::optional<SecError> error;
    std::unique_ptr<SecKey> key = SecKeyCreateRandomKey(keychain, c.attributes, &error);
    if (c.error) {
      EXPECT_EQ(key, nullptr) << c.name;
      ASSERT_TRUE(error.has_value()) << c.name;
      EXPECT_EQ(error->code, *c.error) << c.name;
      // All the cases ask for a permanent key, so an empty keychain shows that the refusal came
      // before storing.
      EXPECT_TRUE(keychain.contents().keys.empty()) << c.name;
      continue;
    }
    ASSERT_NE(key, nullptr) << c.name;
    EXPECT_FALSE(error.has_value());
    EXPECT_FALSE(key->public_key().empty());
    ASSERT_EQ(keychain.contents().keys.size(), 1u);
    const crypto::KeyItem& stored = keychain.contents().keys[0];
    EXPECT_EQ(stored.access_group, ".com.example.keys");
    EXPECT_EQ(stored.protection, kSecAttrAccessibleAfterFirstUnlockThisDeviceOnly);
    EXPECT_EQ(stored.access_control_flags, kSecAccessControlPrivateKeyUsage);
    // The caller's key and the stored one must be the same key, not two generated separately.
    EXPECT_EQ(stored.private_key, key->item().private_key);
  }
}

TEST_F(SecKeyTest, OnlyPermanentKeysAreStoredAndOnlyP256IsMade) {
  crypto::MockAppleKeychain keychain;
  std::optional<SecError> error;
  EXPECT_NE(SecKeyCreateRandomKey(keychain, EnclaveKey(".com.example.keys", false), &error),
            nullptr);
  EXPECT_TRUE(keychain.contents().keys.empty());

  SecKeyAttributes rsa = EnclaveKey(".com.example.keys", true);
  // The size stays 256 and the group stays entitled, so the type alone causes the refusal.
  rsa.key_type = "kSecAttrKeyTypeRSA";
  EXPECT_EQ(SecKeyCreateRandomKey(keychain, rsa, &error), nullptr);
  EXPECT_EQ(error->code, errSecParam);
  EXPECT_EQ(SecAccessControlCreateWithFlags("kSecAttrAccessibleAlways", 0, &error), nullptr);

  // A keychain that cannot store the key gives no key.
  keychain.set_error(errSecIO);
  EXPECT_EQ(SecKeyCreateRandomKey(keychain, EnclaveKey(".com.example.keys", true), &error),
            nullptr);
  // `error` still held errSecParam from the calls above, so this also shows that a new failure
  // replaces the old one.
  EXPECT_EQ(error->code, errSecIO);
}

}  // namespace
}  // namespace security
