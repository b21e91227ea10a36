/*
 * Tests string encryption under a key obtained from a password callback. The fixture installs that
 * callback and counts its calls, which shows how often the password is fetched. The module keeps
 * its state outside any object, so the fixture resets it when a test ends and whenever the
 * password changes.
 */
#include "platform/os_crypt/os_crypt.h"

#include <gtest/gtest.h>

namespace os_crypt {
namespace {

class OSCryptTest : public testing::Test {
 protected:
  void TearDown() override {
    // The installed callback captures this fixture, so it has to go before the fixture is
    // destroyed.
    SetPasswordSource(nullptr);
    ResetStateForTesting();
  }
  void UsePassword(std::string password) {
    // A key kept from the previous password would otherwise stay in use and the new source might
    // not be asked.
    ResetStateForTesting();
    SetPasswordSource([this, password] {
      ++asked_;
      return password;
    });
  }
  int asked_ = 0;
};

TEST_F(OSCryptTest, RoundTripAndTheKeyIsAskedForOnce) {
  UsePassword("c2BjkkV7WMCdx8S0u2RzBA==");
  std::string ciphertext, plaintext;
  ASSERT_TRUE(EncryptString("cookie value", &ciphertext));
  EXPECT_TRUE(ciphertext.starts_with("v10"));
  EXPECT_EQ(ciphertext.find("cookie value"), std::string::npos);
  ASSERT_TRUE(DecryptString(ciphertext, &plaintext));
  EXPECT_EQ(plaintext, "cookie value");
  ASSERT_TRUE(EncryptString("", &ciphertext));
  ASSERT_TRUE(DecryptString(ciphertext, &plaintext));
  EXPECT_EQ(plaintext, "");
  EXPECT_EQ(asked_, 1);

  // An altered byte anywhere fails the decryption.
  ASSERT_TRUE(EncryptString("cookie value", &ciphertext));
  // Starts at 3 to leave the "v10" prefix intact; each later byte gets its lowest bit flipped.
  for (size_t i = 3; i < ciphertext.size(); ++i) {
    std::string altered = ciphertext;
    altered[i] ^= 1;
    EXPECT_FALSE(DecryptString(altered, &plaintext)) << i;
  }
  EXPECT_FALSE(DecryptString("v10short", &plaintext));
}

TEST_F(OSCryptTest, EmptyPasswordIsNoKey) {
  UsePassword("first password");
  std::string ciphertext, plaintext;
  ASSERT_TRUE(EncryptString("secret", &ciphertext));

  UsePassword("");
  EXPECT_FALSE(IsEncryptionAvailable());
  // The marker text shows that a failed call leaves the output string alone.
  std::string untouched = "untouched";
  EXPECT_FALSE(EncryptString("secret", &untouched));
  EXPECT_EQ(untouched, "untouched");
  EXPECT_FALSE(DecryptString(ciphertext, &plaintext));

  // Another password cannot read what the first one wrote.
  UsePassword("second password");
  EXPECT_TRUE(IsEncryptionAvailable());
  EXPECT_FALSE(DecryptString(ciphertext, &plaintext));
}

}  // namespace
}  // namespace os_crypt
