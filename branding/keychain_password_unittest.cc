/*
 * Exercises the password lookup against a keychain file in a temporary folder and against
 * in-memory mocks, and follows the result into the data encryptor. The file-based tests show what
 * survives from one start to the next, and the mocks supply failures and a race that a file cannot
 * easily produce. The encryptor keeps process-wide state, so the fixture resets it to imitate a
 * restart and again after each test. Log lines are captured where a test has to show that a
 * failure was logged or that nothing was.
 */
#include "branding/keychain_password.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/crypto/base64.h"
#include "platform/mac/keychain/file_keychain.h"
#include "platform/mac/keychain/mock_apple_keychain.h"
#include "platform/os_crypt/os_crypt.h"

namespace branding {
namespace {

using Source = KeychainPasswordResult::Source;

// Returns an owning copy, so the bytes do not depend on the text passed in.
std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// Every log line while it lives.
class ScopedLogCapture {
 public:
  ScopedLogCapture() {
    // The handler captures this object's address, so the capture must stay in place, neither
    // copied nor moved, while it is installed.
    logging::SetLogMessageHandler(
        [this](logging::LogSeverity severity, int, const std::string& text) {
          lines_.push_back({severity, text});
          return true;
        });
  }
  // Removes the handler before lines_ is destroyed. It installs none in its place instead of
  // restoring an earlier one, so two captures must not overlap.
  ~ScopedLogCapture() { logging::SetLogMessageHandler(nullptr); }
  const std::vector<std::pair<logging::LogSeverity, std::string>>& lines() const { return lines_; }

 private:
  std::vector<std::pair<logging::LogSeverity, std::string>> lines_;
};

class KeychainPasswordTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    // Only the path is set. The folder does not exist yet, so a test starts with no keychain
    // unless it makes one.
    folder_ = temp_dir_.GetPath() / "Library/Keychains";
  }
  void TearDown() override {
    // The installed source may refer to a keychain local to the test body, which is already
    // destroyed here, so it is dropped before anything can call it.
    os_crypt::SetPasswordSource(nullptr);
    os_crypt::ResetStateForTesting();
  }
  // The generic-password items of the keychain file, as (service, account).
  std::vector<std::pair<std::string, std::string>> StoredItems() const {
    std::vector<std::pair<std::string, std::string>> items;
    // A missing file is read as "{}", and the absent array then defaults to an empty one, so "no
    // keychain yet" gives an empty list and not a parse error.
    const nlohmann::json root = nlohmann::json::parse(
        base::ReadFileToString(folder_ / crypto::FileKeychain::kFileName).value_or("{}"));
    for (const nlohmann::json& item : root.value("generic_passwords", nlohmann::json::array()))
      items.emplace_back(item["service"], item["account"]);
    return items;
  }
  // A start of the browser: the encryptor's first need of its key runs the lookup.
  static void StartEncryptorWith(const crypto::AppleKeychain& keychain) {
    // The reset drops the encryptor state left from an earlier password, as a new process would.
    // The source keeps a reference to the keychain, which must therefore outlive the encryptor's
    // use of it.
    os_crypt::ResetStateForTesting();
    os_crypt::SetPasswordSource([&keychain] { return GetKeychainPassword(keychain).password; });
  }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path folder_;
};

TEST_F(KeychainPasswordTest, FirstStartCreatesTheItemAndTheNextFindsIt) {
  ScopedLogCapture log;
  // Each call gets its own temporary keychain object, so the file is the only thing that can carry
  // the password from the first start to the second.
  const KeychainPasswordResult first = GetKeychainPassword(crypto::FileKeychain(folder_));
  EXPECT_EQ(first.source, Source::kCreated);
  EXPECT_EQ(first.status, security::errSecSuccess);
  // Sixteen bytes are five groups of three plus one byte: 5 * 4 = 20 characters, then one padded
  // group of 4, which makes 24.
  ASSERT_EQ(first.password.size(), 24u);
  const std::optional<std::vector<uint8_t>> raw = base::Base64Decode(first.password);
  ASSERT_TRUE(raw.has_value());
  EXPECT_EQ(raw->size(), 16u);
  EXPECT_EQ(
      StoredItems(),
      (std::vector<std::pair<std::string, std::string>>{{"Velmora Safe Storage", "Velmora"}}));

  const KeychainPasswordResult second = GetKeychainPassword(crypto::FileKeychain(folder_));
  EXPECT_EQ(second.source, Source::kFound);
  EXPECT_EQ(second.password, first.password);
  EXPECT_EQ(StoredItems().size(), 1u);
  // Another keychain gets a password of its own.
  crypto::MockAppleKeychain other;
  EXPECT_NE(GetKeychainPassword(other).password, first.password);
  // Both creating and finding succeed silently; a line here could put details of the password in
  // the log.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(KeychainPasswordTest, AnItemUnderOtherNamesIsNotFound) {
  const crypto::FileKeychain keychain(folder_);
  // The data of an older build, under that build's names.
  ASSERT_EQ(keychain.AddGenericPassword("Other Safe Storage", "Other", Bytes("old password")),
            security::errSecSuccess);
  // Puts the encryptor on the older password for a moment, to get a ciphertext that belongs to
  // that password.
  os_crypt::SetPasswordSource([] { return std::string("old password"); });
  std::string old_ciphertext;
  ASSERT_TRUE(os_crypt::EncryptString("saved password", &old_ciphertext));

  StartEncryptorWith(keychain);
  std::string ciphertext, plaintext;
  ASSERT_TRUE(os_crypt::EncryptString("new data", &ciphertext));
  EXPECT_TRUE(os_crypt::DecryptString(ciphertext, &plaintext));
  // The older ciphertext must stay unreadable: success would mean the lookup had picked up the
  // item stored under the other names.
  EXPECT_FALSE(os_crypt::DecryptString(old_ciphertext, &plaintext));
  EXPECT_EQ(StoredItems(),
            (std::vector<std::pair<std::string, std::string>>{
                {"Other Safe Storage", "Other"}, {"Velmora Safe Storage", "Velmora"}}));
}

TEST_F(KeychainPasswordTest, KeychainErrorsGiveNoPasswordAndNoItem) {
  // Each case damages the folder in its own way and names the status the lookup should report. The
  // damage runs inside the loop, after the folder has been cleared.
  const struct {
    const char* name;
    std::function<void()> damage;
    security::OSStatus status;
  } cases[] = {
      {"damaged keychain",
       [this] {
         std::filesystem::create_directories(folder_);
         // Owner-only permissions keep the folder itself acceptable, so the failure comes from the
         // file's content and not from the check the second case is about.
         std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                      std::filesystem::perm_options::replace);
         ASSERT_TRUE(base::WriteFile(folder_ / crypto::FileKeychain::kFileName, "damaged"));
       },
       security::errSecInvalidKeychain},
      {"folder open to others",
       [this] {
         std::filesystem::create_directories(folder_);
         std::filesystem::permissions(folder_, std::filesystem::perms::all);
       },
       security::errSecNoSuchKeychain},
  };
  for (const auto& c : cases) {
    // Removes the previous case's file and permissions, so the cases do not depend on their order.
    std::filesystem::remove_all(folder_);
    c.damage();
    const crypto::FileKeychain keychain(folder_);
    ScopedLogCapture log;
    const KeychainPasswordResult result = GetKeychainPassword(keychain);
    EXPECT_EQ(result.source, Source::kUnavailable) << c.name;
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.password, "") << c.name;
    // Nothing may be added after an error: the folder stays empty, or the damaged file keeps its
    // exact content and is not replaced by a fresh keychain.
    EXPECT_TRUE(std::filesystem::is_empty(folder_) ||
                base::ReadFileToString(folder_ / crypto::FileKeychain::kFileName) == "damaged")
        << c.name;
    // The lookup failure is logged at error level with its status.
    bool logged = false;
    // Looks for the expected line among those captured, so further log lines from the keychain
    // would not break the test.
    for (const auto& [severity, text] : log.lines()) {
      logged |= severity == logging::LOGGING_ERROR &&
                text == "Keychain lookup failed: " + std::to_string(c.status);
    }
    EXPECT_TRUE(logged) << c.name;

    // The encryptor takes the empty password as no key at all.
    StartEncryptorWith(keychain);
    std::string ciphertext;
    EXPECT_FALSE(os_crypt::IsEncryptionAvailable()) << c.name;
    EXPECT_FALSE(os_crypt::EncryptString("data", &ciphertext)) << c.name;
  }
}

TEST_F(KeychainPasswordTest, FailedAddGivesNoPasswordAndNoLog) {
  crypto::MockAppleKeychain keychain;
  // The lookup still reports a missing item, so a password is generated and the add then fails.
  // The status is not the duplicate-item one, so no second lookup follows.
  keychain.set_add_error(security::errSecIO);
  ScopedLogCapture log;
  const KeychainPasswordResult result = GetKeychainPassword(keychain);
  EXPECT_EQ(result.source, Source::kUnavailable);
  EXPECT_EQ(result.status, security::errSecIO);
  EXPECT_EQ(result.password, "");
  EXPECT_TRUE(keychain.contents().passwords.empty());
  EXPECT_TRUE(log.lines().empty());
}

// Another start adds the item between this start's lookup and its add.
class RacingKeychain : public crypto::MockAppleKeychain {
 protected:
  security::OSStatus Read(crypto::KeychainContents* contents) const override {
    // The contents and status are taken before the other start's add, so this first lookup still
    // reports the item as missing.
    const security::OSStatus status = MockAppleKeychain::Read(contents);
    if (!raced_) {
      // Set before the add, so that a read made during the add does not start another one. The
      // flag is mutable because Read is const.
      raced_ = true;
      AddGenericPassword(kSafeStorageServiceName, kSafeStorageAccountName, Bytes("theirs"));
    }
    return status;
  }

 private:
  mutable bool raced_ = false;
};

// The first lookup finds nothing, the add meets "theirs" and reports a duplicate, and the second
// lookup returns "theirs". The single remaining item shows that the loser's own password was not
// stored beside it.
TEST_F(KeychainPasswordTest, AStartThatLosesTheRaceUsesTheOtherStartsPassword) {
  RacingKeychain keychain;
  const KeychainPasswordResult result = GetKeychainPassword(keychain);
  EXPECT_EQ(result.source, Source::kFound);
  EXPECT_EQ(result.password, "theirs");
  EXPECT_EQ(keychain.contents().passwords.size(), 1u);
}

}  // namespace
}  // namespace branding
