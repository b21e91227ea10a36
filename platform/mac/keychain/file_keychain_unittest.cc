/*
 * Exercises FileKeychain through the public item calls, on a fresh temporary folder for each
 * fixture test. Beyond the results of the calls, the tests look at the disk itself: modes,
 * left-over names, and whether the file was replaced or written in place. Since a keychain object
 * holds only its folder path, a second object or a forked child stands for another process using
 * the same keychain. The last test checks the in-memory mock's error switch and needs no folder.
 */
#include "platform/mac/keychain/file_keychain.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/base/file_util.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/keychain/mock_apple_keychain.h"

namespace crypto {
namespace {

using security::errSecDuplicateItem;
using security::errSecInvalidKeychain;
using security::errSecItemNotFound;
using security::errSecNoSuchKeychain;
using security::errSecSuccess;

std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

// lstat describes a link itself, not its target. The mask drops the file type and keeps the
// permission bits; a path that cannot be examined gives 0.
mode_t ModeOf(const std::filesystem::path& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

class FileKeychainTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    // The folder and its parents are not made here, so the first keychain call has to make them.
    folder_ = temp_dir_.GetPath() / "home/Library/Keychains";
  }
  std::filesystem::path File() const { return folder_ / FileKeychain::kFileName; }
  std::vector<std::string> FolderEntries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    return names;
  }

  base::ScopedTempDir temp_dir_;
  std::filesystem::path folder_;
};

TEST_F(FileKeychainTest, ItemsPersistInOnePrivateFile) {
  const FileKeychain keychain(folder_);
  std::vector<uint8_t> data;
  EXPECT_EQ(keychain.FindGenericPassword("Service", "Account", &data), errSecItemNotFound);
  // A read leaves no file behind, only the private folder.
  EXPECT_EQ(ModeOf(folder_), 0700u);
  EXPECT_FALSE(std::filesystem::exists(File()));

  // A zero byte, a byte that is not UTF-8, a quote and a newline show that data need not be text,
  // unlike the service and account names.
  const std::vector<uint8_t> binary = {0, 1, 0xFF, '"', '\n'};
  EXPECT_EQ(keychain.AddGenericPassword("Service", "Account", Bytes("secret")), errSecSuccess);
  EXPECT_EQ(keychain.AddGenericPassword("Service", "Other", binary), errSecSuccess);
  EXPECT_EQ(keychain.AddGenericPassword("Service", "Account", Bytes("again")), errSecDuplicateItem);
  EXPECT_EQ(ModeOf(File()), 0600u);
  // A temporary copy left behind by one of the writes would appear as a second name.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileKeychain::kFileName});

  // A second keychain object (another process, a later start) reads the same items.
  const FileKeychain later(folder_);
  ASSERT_EQ(later.FindGenericPassword("Service", "Account", &data), errSecSuccess);
  EXPECT_EQ(data, Bytes("secret"));
  ASSERT_EQ(later.FindGenericPassword("Service", "Other", &data), errSecSuccess);
  EXPECT_EQ(data, binary);
  // Names match exactly.
  EXPECT_EQ(later.FindGenericPassword("service", "Account", &data), errSecItemNotFound);
  EXPECT_EQ(later.FindGenericPassword("Service", "Account ", &data), errSecItemNotFound);
  // The byte 0xFF cannot occur in UTF-8, so the service name is refused before the file is
  // touched.
  EXPECT_EQ(later.AddGenericPassword("Bad \xFF", "Account", binary), security::errSecParam);
}

TEST_F(FileKeychainTest, ReplacesTheFileWholeAndLeavesNoPartialCopy) {
  const FileKeychain keychain(folder_);
  ASSERT_EQ(keychain.AddGenericPassword("S", "first", Bytes("1")), errSecSuccess);
  // A hard link keeps the old file: a whole new file is renamed in place, not written over it.
  const std::filesystem::path snapshot = temp_dir_.GetPath() / "snapshot";
  // Both names refer to the same file, so writing in place would change the snapshot too, whereas
  // a rename gives only File() a new one.
  std::filesystem::create_hard_link(File(), snapshot);
  const std::optional<std::string> before = base::ReadFileToString(File());
  ASSERT_EQ(keychain.AddGenericPassword("S", "second", Bytes("2")), errSecSuccess);
  EXPECT_EQ(base::ReadFileToString(snapshot), before);
  std::vector<uint8_t> data;
  EXPECT_EQ(keychain.FindGenericPassword("S", "first", &data), errSecSuccess);
  EXPECT_EQ(keychain.FindGenericPassword("S", "second", &data), errSecSuccess);
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{FileKeychain::kFileName});
}

TEST_F(FileKeychainTest, ConcurrentProcessesLoseNoItem) {
  const FileKeychain keychain(folder_);
  ASSERT_EQ(keychain.AddGenericPassword("S", "parent", Bytes("p")), errSecSuccess);
  constexpr int kChildren = 8;
  std::vector<pid_t> children;
  for (int i = 0; i < kChildren; ++i) {
    // Eight children add five items each, 40 in all, and each addition rewrites the whole file.
    // Without one lock held from reading to renaming, a child could write back contents that lack
    // another's new item.
    const pid_t pid = fork();
    if (pid == 0) {
      const FileKeychain child(folder_);
      bool ok = true;
      for (int j = 0; j < 5; ++j) {
        const std::string account = "child-" + std::to_string(i) + "-" + std::to_string(j);
        ok = ok && child.AddGenericPassword("S", account, Bytes(account)) == errSecSuccess;
      }
      // Ends the child at once, without unwinding, so that it does not go on to run the rest of
      // the test or tear down the fixture that the parent still uses.
      _exit(ok ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only if the child exited normally, so that is tested first.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::vector<uint8_t> data;
  for (int i = 0; i < kChildren; ++i) {
    for (int j = 0; j < 5; ++j) {
      // Builds the same names as the children did; the data equals the account name, so mixed-up
      // items would show.
      const std::string account = "child-" + std::to_string(i) + "-" + std::to_string(j);
      ASSERT_EQ(keychain.FindGenericPassword("S", account, &data), errSecSuccess) << account;
      EXPECT_EQ(data, Bytes(account));
    }
  }
  EXPECT_EQ(keychain.FindGenericPassword("S", "parent", &data), errSecSuccess);
}

TEST_F(FileKeychainTest, FoldersOthersCouldReachAreRefused) {
  const std::filesystem::path real = temp_dir_.GetPath() / "real";
  std::filesystem::create_directories(real);
  ::chmod(real.c_str(), 0700);
  struct Case {
    const char* name;
    // Receives a path that does not exist yet, but whose parent does, and puts something there
    // that must be refused.
    std::function<void(const std::filesystem::path&)> make;
  } cases[] = {
      {"link to a folder",
       [&](const std::filesystem::path& folder) {
         // The target has the right owner and mode, so the link alone must cause the refusal.
         std::filesystem::create_directory_symlink(real, folder);
       }},
      {"open to the group",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder);
         ::chmod(folder.c_str(), 0750);
       }},
      {"a file",
       [](const std::filesystem::path& folder) { ASSERT_TRUE(base::WriteFile(folder, "")); }},
      // Only root can give a folder away; as another user the case proves nothing.
      {"another user's",
       [](const std::filesystem::path& folder) {
         std::filesystem::create_directory(folder);
         ::chmod(folder.c_str(), 0700);
         // Without root the folder is opened to the group instead, so the shared expectation of a
         // refusal still holds.
         if (::geteuid() == 0)
           ASSERT_EQ(::chown(folder.c_str(), 1, ::getegid()), 0);
         else
           ::chmod(folder.c_str(), 0770);
       }},
  };
  for (const Case& c : cases) {
    // Each case gets its own parent folder, named after it, so the cases cannot disturb one
    // another.
    const std::filesystem::path folder = temp_dir_.GetPath() / c.name / "Keychains";
    std::filesystem::create_directories(folder.parent_path());
    c.make(folder);
    const FileKeychain keychain(folder);
    std::vector<uint8_t> data;
    EXPECT_EQ(keychain.FindGenericPassword("S", "A", &data), errSecNoSuchKeychain) << c.name;
    EXPECT_EQ(keychain.AddGenericPassword("S", "A", Bytes("x")), errSecNoSuchKeychain) << c.name;
  }
  // Had the link been followed, the addition would have left a keychain file in here.
  EXPECT_TRUE(std::filesystem::is_empty(real));
  EXPECT_EQ(FileKeychain(std::filesystem::path()).AddGenericPassword("S", "A", Bytes("x")),
            errSecNoSuchKeychain);
}

TEST_F(FileKeychainTest, DamagedFileIsReportedAndKept) {
  // In turn: no JSON at all, an unknown format number, data that is not base64, a missing account,
  // and an object where a list belongs. In the fourth text "eA==" is valid base64 for "x", so only
  // the missing account is wrong.
  const char* const damaged[] = {
      "garbage",
      R"({"format": 2, "generic_passwords": [], "keys": []})",
      R"({"format": 1, "generic_passwords": [{"service": "S", "account": "A", "data": "@@"}],)"
      R"( "keys": []})",
      R"({"format": 1, "generic_passwords": [{"service": "S", "data": "eA=="}], "keys": []})",
      R"({"format": 1, "generic_passwords": {}, "keys": []})",
  };
  const FileKeychain keychain(folder_);
  std::vector<uint8_t> data;
  ASSERT_EQ(keychain.FindGenericPassword("S", "A", &data), errSecItemNotFound);  // makes the folder
  for (const char* text : damaged) {
    ASSERT_TRUE(base::WriteFile(File(), text));
    EXPECT_EQ(keychain.FindGenericPassword("S", "A", &data), errSecInvalidKeychain) << text;
    // An addition must fail as well, because it would otherwise replace a file that could not be
    // understood.
    EXPECT_EQ(keychain.AddGenericPassword("S", "B", Bytes("x")), errSecInvalidKeychain) << text;
    EXPECT_EQ(base::ReadFileToString(File()), std::string(text));
  }
  // A link in the file's place is not followed.
  std::filesystem::remove(File());
  const std::filesystem::path elsewhere = temp_dir_.GetPath() / "elsewhere";
  // The target is a valid empty keychain, so the link alone must cause the error; it must not
  // count as a missing file either.
  ASSERT_TRUE(base::WriteFile(elsewhere, R"({"format": 1, "generic_passwords": [], "keys": []})"));
  std::filesystem::create_symlink(elsewhere, File());
  EXPECT_EQ(keychain.AddGenericPassword("S", "B", Bytes("x")), errSecInvalidKeychain);
  EXPECT_EQ(base::ReadFileToString(elsewhere),
            std::string(R"({"format": 1, "generic_passwords": [], "keys": []})"));
}

TEST_F(FileKeychainTest, KeysAreSelectedByLabelAndTypeWhateverTheirGroup) {
  const FileKeychain keychain(folder_);
  KeyItem key;
  key.label = "Label";
  key.key_type = "EC";
  key.access_group = ".group.a";
  key.key_size_in_bits = 256;
  key.access_control_flags = 0x40000000;
  key.private_key = {1, 2, 3};
  ASSERT_EQ(keychain.AddKey(key), errSecSuccess);
  // The same object is changed and added again, giving three keys: EC in group a, EC in group b
  // and RSA in group b.
  key.access_group = ".group.b";
  key.private_key = {4};
  ASSERT_EQ(keychain.AddKey(key), errSecSuccess);
  key.key_type = "RSA";
  ASSERT_EQ(keychain.AddKey(key), errSecSuccess);

  KeyItem found;
  // Two keys match, and the one added first is returned.
  ASSERT_EQ(keychain.FindKey("Label", "EC", &found), errSecSuccess);
  EXPECT_EQ(found.access_group, ".group.a");
  EXPECT_EQ(found.private_key, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(found.access_control_flags, 0x40000000u);
  EXPECT_EQ(keychain.DeleteKeys("Label", "EC"), errSecSuccess);
  // Also proves that both EC keys are gone; had only the first been deleted, the one in group b
  // would be found now.
  EXPECT_EQ(keychain.FindKey("Label", "EC", &found), errSecItemNotFound);
  EXPECT_EQ(keychain.DeleteKeys("Label", "EC"), errSecItemNotFound);
  EXPECT_EQ(keychain.FindKey("Label", "RSA", &found), errSecSuccess);
}

TEST(MockAppleKeychainTest, AnErrorStopsEveryCallUntilCleared) {
  MockAppleKeychain keychain;
  ASSERT_EQ(keychain.AddGenericPassword("S", "A", Bytes("x")), errSecSuccess);
  keychain.set_error(security::errSecIO);
  std::vector<uint8_t> data;
  EXPECT_EQ(keychain.FindGenericPassword("S", "A", &data), security::errSecIO);
  EXPECT_EQ(keychain.AddGenericPassword("S", "B", Bytes("y")), security::errSecIO);
  keychain.set_error(errSecSuccess);
  // The one item left is "A": the failed addition of "B" stored nothing, and the error did not
  // clear what was there.
  EXPECT_EQ(keychain.contents().passwords.size(), 1u);
  EXPECT_EQ(keychain.FindGenericPassword("S", "A", &data), errSecSuccess);
}

}  // namespace
}  // namespace crypto
