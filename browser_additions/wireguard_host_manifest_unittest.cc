/*
 * Checks the manifest's exact bytes and how it is installed into a temporary user data directory.
 * The fixture creates that directory and collects log messages, while tests that need the path
 * lookup to succeed override it themselves. Installation reports nothing, so the tests judge it by
 * the files left on disk and by an empty log.
 */
#include "browser_additions/wireguard_host_manifest.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"

namespace velmora {
namespace {

// Spelled out separately from the constant under test, with ordinary escapes instead of raw
// strings, so an accidental edit there shows up as a difference. The leading space is part of the
// content.
constexpr char kExpected[] =
    " {\"name\": \"com.velmora.wireguard\",\"description\":\"Native messaging WireGuard host\","
    "\"path\":\"/Applications/Velmora.app/Contents/Frameworks/Velmora Framework.framework/Helpers/"
    "tunnel_host\",\"type\": \"stdio\",\"allowed_origins\":[\"chrome-extension://"
    "kdhbopamfigenclphjaoeomlbcnkfhdi/\"]}";

class WireGuardHostManifestTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath();
    // The handler keeps a pointer to this fixture, so it must be removed before the fixture is
    // destroyed; TearDown does that.
    logging::SetLogMessageHandler([this](logging::LogSeverity, int, const std::string& text) {
      logged_.push_back(text);
      return true;
    });
  }
  void TearDown() override {
    logging::SetLogMessageHandler(nullptr);
    // The override is process-wide; left in place, it would point later tests at a temporary
    // directory that is gone.
    base::PathService::ResetForTesting();
  }
  std::filesystem::path Manifest() const {
    return root_ / "NativeMessagingHosts/com.velmora.wireguard.json";
  }

  // The entries of `folder`, sorted; empty when it is not a folder.
  static std::vector<std::filesystem::path> Entries(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> entries;
    // With the error code, opening something that is not a folder sets an error instead of
    // throwing, and the loop ends before its first pass.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; ++it)
      entries.push_back(it->path());
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  // Owns the directory on disk; root_ is only a copy of its path.
  base::ScopedTempDir temp_dir_;
  std::filesystem::path root_;
  std::vector<std::string> logged_;
};

TEST_F(WireGuardHostManifestTest, ExactBytes) {
  EXPECT_EQ(std::string(kWireGuardHostManifest, kWireGuardHostManifestSize),
            std::string(kExpected));
  EXPECT_EQ(kWireGuardHostManifestSize, 276u);
  EXPECT_EQ(kWireGuardHostManifest[0], ' ');
  EXPECT_EQ(kWireGuardHostManifest[kWireGuardHostManifestSize - 1], '}');
}

// A fresh folder, an existing empty folder and a folder holding an older manifest all end with
// exactly the manifest and no other file.
TEST_F(WireGuardHostManifestTest, WritesOrReplacesTheManifest) {
  ASSERT_TRUE(
      base::PathService::OverrideAndCreateIfNeeded(chrome::DIR_USER_DATA, root_, true, false));
  struct Case {
    const char* name;
    bool make_folder;
    const char* old_content;
  } cases[] = {
      {"no folder", false, nullptr},
      {"empty folder", true, nullptr},
      {"other content", true,
       "{\"name\": \"someone else\", \"path\": \"/tmp/evil\"} and more text"},
  };
  for (const Case& c : cases) {
    // Rows share one root, so each begins by removing what the previous one installed.
    std::filesystem::remove_all(root_ / "NativeMessagingHosts");
    if (c.make_folder)
      std::filesystem::create_directories(root_ / "NativeMessagingHosts");
    if (c.old_content) {
      // Writing the old file needs its folder, so a row with old content must also set
      // make_folder.
      ASSERT_TRUE(base::WriteFile(Manifest(), c.old_content));
    }
    InstallWireGuardHostManifest();
    EXPECT_EQ(base::ReadFileToString(Manifest()), std::string(kExpected)) << c.name;
    // A count of exactly one catches a temporary file left next to the manifest, which the content
    // check would miss.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_ / "NativeMessagingHosts"),
                            std::filesystem::directory_iterator()),
              1)
        << c.name;
  }
  EXPECT_TRUE(logged_.empty());
}

// This test sets no override for the user data directory, so nothing may appear under root_.
TEST_F(WireGuardHostManifestTest, NoUserDataDirectoryWritesNothing) {
  InstallWireGuardHostManifest();
  EXPECT_TRUE(logged_.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root_),
                          std::filesystem::directory_iterator()),
            0);
}

TEST_F(WireGuardHostManifestTest, FailedWriteIsSilentAndLeavesNothingBehind) {
  ASSERT_TRUE(
      base::PathService::OverrideAndCreateIfNeeded(chrome::DIR_USER_DATA, root_, true, false));
  const std::filesystem::path folder = root_ / "NativeMessagingHosts";
  // A plain file where the folder should be fails the folder; a folder where the manifest should be
  // fails the rename, and the temporary file must not stay behind.
  for (bool file_as_folder : {true, false}) {
    std::filesystem::remove_all(folder);
    logged_.clear();
    if (file_as_folder) {
      ASSERT_TRUE(base::WriteFile(folder, "not a folder"));
    } else {
      // Creates the parent folder too, so making the folder succeeds and it is the write that
      // fails: a file cannot be renamed over a folder.
      std::filesystem::create_directories(Manifest() / "inside");
    }
    // For a plain file this list is empty both before and after, which is why the file's content
    // is checked separately below.
    const std::vector<std::filesystem::path> before = Entries(folder);
    InstallWireGuardHostManifest();
    // The streamed part is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(logged_.empty()) << logged_.front();
    EXPECT_EQ(Entries(folder), before);
    if (file_as_folder) {
      EXPECT_EQ(base::ReadFileToString(folder), "not a folder");
    }
  }
}

}  // namespace
}  // namespace velmora
