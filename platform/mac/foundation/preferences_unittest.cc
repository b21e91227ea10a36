/*
 * Runs the preference levels against real files in a fresh temporary folder, to which the fixture
 * redirects the user and local base folders. A test either plants plist files and reads them back
 * through the lookup, or sets values and checks when they become visible and when they reach the
 * disk. Pending changes belong to the whole process, so the fixture drops them around each test.
 * Some tests also drop them midway, after which a value can only come from a file.
 */
#include "platform/mac/foundation/preferences.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "gtest/gtest.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/foundation/search_paths.h"

namespace foundation {
namespace {

using Path = std::filesystem::path;
constexpr char kDomain[] = "com.example.App";

// Creates the level's folders first, since a fresh temporary folder has none. An existing file is
// truncated, so a second call replaces that level's content.
void WriteFile(const Path& path, const std::string& content) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A missing file reads as an empty string, so a search in the result fails as an expectation
// instead of stopping the test.
std::string ReadFile(const Path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Key and value go into the XML unescaped, so they must not contain characters such as & or <.
std::string OneStringPlist(const std::string& key, const std::string& value) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n<key>" +
         key + "</key><string>" + value + "</string>\n</dict>\n</plist>\n";
}

// Gives nullopt both for an absent key and for a value that is not a string; tests that must tell
// these apart compare CFPreferencesCopyAppValue with nullptr.
std::optional<std::string> Read(const std::string& key) {
  return StringValue(CFPreferencesCopyAppValue(key, kDomain));
}

class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    temp_ = temp_dir_.GetPath();
    // Home and root are separate siblings, so the current user's files and the any-user files
    // cannot land on the same path.
    folders_.emplace(temp_ / "home", temp_ / "root");
    ResetPendingPreferencesForTesting();
  }
  void TearDown() override {
    // Changes left pending here would carry over into later code of this process or be written at
    // its exit.
    ResetPendingPreferencesForTesting();
    folders_.reset();
  }

  Path File(PreferencesUser user, PreferencesHost host) {
    // Dereferences without a check, so it needs an override in which the base folder of the asked
    // level is set.
    return *PreferencesFilePath(kDomain, user, host);
  }

  Path temp_;
  base::ScopedTempDir temp_dir_;
  std::optional<ScopedSearchPathOverrideForTesting> folders_;
};

TEST_F(PreferencesTest, FilesAreLaidOutAsOnMac) {
  const std::string host = CurrentHostIdentifier();
  EXPECT_EQ(File(PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost),
            temp_ / "home/Library/Preferences/com.example.App.plist");
  EXPECT_EQ(File(PreferencesUser::kCurrentUser, PreferencesHost::kCurrentHost),
            temp_ / "home/Library/Preferences/ByHost" / ("com.example.App." + host + ".plist"));
  EXPECT_EQ(File(PreferencesUser::kAnyUser, PreferencesHost::kAnyHost),
            temp_ / "root/Library/Preferences/com.example.App.plist");
  EXPECT_EQ(File(PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost),
            temp_ / "root/Library/Preferences/ByHost" / ("com.example.App." + host + ".plist"));
  // The login name comes from the password database even under the override, so the expected path
  // has to ask for it too.
  EXPECT_EQ(ForcedPreferencesFilePath(kDomain), temp_ / "root/Library/Managed Preferences" /
                                                    CurrentLoginName() / "com.example.App.plist");
}

TEST_F(PreferencesTest, DomainThatIsNotAFileNameHasNoFiles) {
  // Joined into a path unchecked, "a/b" would name the file b.plist in a subfolder a.
  for (const char* domain : {"", "..", "a/b"}) {
    SCOPED_TRACE(domain);
    EXPECT_EQ(PreferencesFilePath(domain, PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost),
              std::nullopt);
    EXPECT_EQ(ForcedPreferencesFilePath(domain), std::nullopt);
  }
}

TEST_F(PreferencesTest, SearchOrderForcedThenUserThenAnyUser) {
  // The files are added from the lowest level to the highest and the earlier ones stay in place,
  // so each expectation proves that the new level beats the one before it. It also shows that a
  // file added after a read is noticed by the next read.
  WriteFile(File(PreferencesUser::kAnyUser, PreferencesHost::kAnyHost),
            OneStringPlist("K", "any-user"));
  EXPECT_EQ(Read("K"), "any-user");
  WriteFile(File(PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost),
            OneStringPlist("K", "any-user-this-host"));
  EXPECT_EQ(Read("K"), "any-user-this-host");
  WriteFile(File(PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost),
            OneStringPlist("K", "user"));
  EXPECT_EQ(Read("K"), "user");
  WriteFile(File(PreferencesUser::kCurrentUser, PreferencesHost::kCurrentHost),
            OneStringPlist("K", "user-this-host"));
  EXPECT_EQ(Read("K"), "user-this-host");
  // Four levels hold K by now, yet none of them counts as forced; only the managed file does.
  EXPECT_FALSE(CFPreferencesAppValueIsForced("K", kDomain));
  WriteFile(*ForcedPreferencesFilePath(kDomain), OneStringPlist("K", "managed"));
  EXPECT_EQ(Read("K"), "managed");
  EXPECT_TRUE(CFPreferencesAppValueIsForced("K", kDomain));
  // The managed file exists but lacks this key, so being forced is decided per key and not per
  // domain.
  EXPECT_FALSE(CFPreferencesAppValueIsForced("Other", kDomain));
}

TEST_F(PreferencesTest, BinaryPlistsAndBadFiles) {
  PropertyList dict(plist_new_dict());
  // The dictionary takes ownership of the new string node, so freeing the dictionary frees both.
  plist_dict_set_item(dict.get(), "B", plist_new_string("binary"));
  char* bin = nullptr;
  uint32_t length = 0;
  plist_to_bin(dict.get(), &bin, &length);
  // Binary data can contain zero bytes, so the string is built with an explicit length. It copies
  // the buffer, which may then be freed.
  WriteFile(File(PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost),
            std::string(bin, length));
  plist_to_bin_free(bin);
  EXPECT_EQ(Read("B"), "binary");

  // Malformed text, a top level that is not a dictionary, and a folder all read as nothing.
  WriteFile(File(PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost), "<plist><dict><key>");
  EXPECT_EQ(CFPreferencesCopyAppValue("B", kDomain), nullptr);
  WriteFile(File(PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost),
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><string>B</string></plist>");
  EXPECT_EQ(CFPreferencesCopyAppValue("B", kDomain), nullptr);
  // Creates a folder that bears the plist's own name, so the path exists but is not a regular
  // file.
  std::filesystem::create_directories(*ForcedPreferencesFilePath(kDomain));
  EXPECT_FALSE(CFPreferencesAppValueIsForced("B", kDomain));
}

TEST_F(PreferencesTest, ChangesAreSeenAtOnceAndReachTheFileAtSynchronize) {
  // This level has exactly one below it, any user on any host, which the removal further down
  // needs in order to uncover a value.
  const Path file = File(PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost);
  PropertyList value = MakeString("v1");
  CFPreferencesSetValue("K", value.get(), kDomain, PreferencesUser::kAnyUser,
                        PreferencesHost::kCurrentHost);
  EXPECT_EQ(Read("K"), "v1");
  EXPECT_FALSE(std::filesystem::exists(file));

  ASSERT_TRUE(
      CFPreferencesSynchronize(kDomain, PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost));
  // With the pending changes gone, the next read has to find v1 in the file.
  ResetPendingPreferencesForTesting();
  EXPECT_EQ(Read("K"), "v1");
  EXPECT_NE(ReadFile(file).find("<string>v1</string>"), std::string::npos);

  // A null value removes the key; it hides lower levels at once and leaves other keys in the file.
  WriteFile(File(PreferencesUser::kAnyUser, PreferencesHost::kAnyHost),
            OneStringPlist("K", "lower"));
  PropertyList other = MakeString("o");
  CFPreferencesSetValue("O", other.get(), kDomain, PreferencesUser::kAnyUser,
                        PreferencesHost::kCurrentHost);
  ASSERT_TRUE(
      CFPreferencesSynchronize(kDomain, PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost));
  CFPreferencesSetValue("K", nullptr, kDomain, PreferencesUser::kAnyUser,
                        PreferencesHost::kCurrentHost);
  EXPECT_EQ(CFPreferencesCopyAppValue("K", kDomain), nullptr);
  ASSERT_TRUE(
      CFPreferencesSynchronize(kDomain, PreferencesUser::kAnyUser, PreferencesHost::kCurrentHost));
  ResetPendingPreferencesForTesting();
  // While pending, the removal made K read as null; once written it is merely a missing key, so
  // the lookup falls through to "lower".
  EXPECT_EQ(Read("K"), "lower");
  // O was already in the file when K was removed, so synchronising must change single keys and not
  // rewrite the file from the pending ones alone.
  EXPECT_EQ(Read("O"), "o");
}

TEST_F(PreferencesTest, SynchronizeWithoutChangesWritesNothing) {
  CFPreferencesSetValue("K", nullptr, kDomain, PreferencesUser::kAnyUser,
                        PreferencesHost::kAnyHost);
  EXPECT_TRUE(
      CFPreferencesSynchronize(kDomain, PreferencesUser::kAnyUser, PreferencesHost::kAnyHost));
  // Removing a key that no file holds leaves nothing to write, which counts as success and creates
  // no file.
  EXPECT_FALSE(std::filesystem::exists(File(PreferencesUser::kAnyUser, PreferencesHost::kAnyHost)));
}

TEST_F(PreferencesTest, SynchronizeFailsAndKeepsTheChangeWhenTheFileCannotBeWritten) {
  // A plain file where the Preferences folder should be.
  WriteFile(temp_ / "root/Library/Preferences", "not a folder");
  PropertyList value = MakeString("v");
  CFPreferencesSetValue("K", value.get(), kDomain, PreferencesUser::kAnyUser,
                        PreferencesHost::kAnyHost);
  EXPECT_FALSE(
      CFPreferencesSynchronize(kDomain, PreferencesUser::kAnyUser, PreferencesHost::kAnyHost));
  // The level has no readable file, so this value can only be the change that stayed pending.
  EXPECT_EQ(Read("K"), "v");
}

TEST_F(PreferencesTest, UndeterminableLibraryMeansNoLevelAndNoWrite) {
  // The destructor clears the one shared override slot, so the old override has to end before the
  // new one is set.
  folders_.reset();
  folders_.emplace(std::nullopt, std::nullopt);
  PropertyList value = MakeString("v");
  CFPreferencesSetValue("K", value.get(), kDomain, PreferencesUser::kAnyUser,
                        PreferencesHost::kAnyHost);
  // The change is pending, but a level without a file path is left out of the lookup altogether.
  EXPECT_EQ(CFPreferencesCopyAppValue("K", kDomain), nullptr);
  EXPECT_FALSE(
      CFPreferencesSynchronize(kDomain, PreferencesUser::kAnyUser, PreferencesHost::kAnyHost));
  EXPECT_FALSE(CFPreferencesAppValueIsForced("K", kDomain));
}

// Changes nobody synchronised reach their file when the process exits normally, as on macOS.
TEST_F(PreferencesTest, PendingChangesAreWrittenAtExit) {
  const Path file = File(PreferencesUser::kCurrentUser, PreferencesHost::kAnyHost);
  // The second round is the control: a file appearing after _exit would mean that it was written
  // by the set call and not at exit.
  for (bool normal_exit : {true, false}) {
    // Clears what the previous round wrote; removing a missing file is not an error.
    std::filesystem::remove(file);
    const pid_t child = fork();
    if (child == 0) {
      PropertyList value = MakeString("at exit");
      CFPreferencesSetAppValue("K", value.get(), kDomain);
      // Exit code 3 reports a file written too early, which fails the parent's status check.
      // std::exit runs the exit handlers but does not destroy the fixture, so the child leaves the
      // temporary folder in place for the parent.
      if (normal_exit)
        std::exit(std::filesystem::exists(file) ? 3 : 0);
      _exit(0);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    if (normal_exit) {
      EXPECT_NE(ReadFile(file).find("<string>at exit</string>"), std::string::npos)
          << ReadFile(file);
    } else {
      EXPECT_FALSE(std::filesystem::exists(file));
    }
  }
}

}  // namespace
}  // namespace foundation
