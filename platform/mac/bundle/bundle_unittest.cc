/*
 * Tests how a bundle folder is opened, how values in its Info.plist are read, and how the main and
 * framework bundles of the process are chosen. Most tests lay out a folder below a fresh temporary
 * directory, open it with Bundle::Open and compare the answers. The executable path and the
 * framework bundle are process-wide settings, so the tests that change them rely on the fixture to
 * undo that afterwards.
 */
#include "platform/mac/bundle/bundle.h"

#include <gtest/gtest.h>
#include "platform/base/file_util.h"
#include "platform/base/path_service.h"
#include "platform/base/scoped_temp_dir.h"
#include "platform/mac/bundle/info_plist_writer.h"

namespace mac {
namespace {

class BundleTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(temp_dir_.CreateUniqueTempDir());
    root_ = temp_dir_.GetPath();
  }
  // Both settings outlive the fixture object; left in place, they would point later tests at a
  // temporary folder of this one.
  void TearDown() override {
    base::PathService::ResetForTesting();
    SetOverrideFrameworkBundle(nullptr);
  }
  base::ScopedTempDir temp_dir_;
  std::filesystem::path root_;
};

TEST_F(BundleTest, ReadsXmlAndBinaryInfoPlists) {
  for (PlistFormat format : {PlistFormat::kXml, PlistFormat::kBinary}) {
    // Each format gets its own folder, so the binary pass cannot succeed by reading the XML file
    // of the first.
    const std::filesystem::path app = root_ / (format == PlistFormat::kXml ? "X.app" : "B.app");
    ASSERT_TRUE(WriteInfoPlist(app / "Contents" / "Info.plist",
                               {{"CFBundleIdentifier", std::string("com.example.x")},
                                {"LSUIElement", true},
                                {"Count", 3ull}},
                               format));
    std::shared_ptr<const Bundle> bundle = Bundle::Open(app);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(bundle->identifier(), "com.example.x");
    EXPECT_TRUE(bundle->GetBool("LSUIElement"));
    // Count is the integer 3: a number reads as true when it is not zero, though it was not stored
    // as a boolean.
    EXPECT_TRUE(bundle->GetBool("Count"));
    // A number is not a string.
    EXPECT_EQ(bundle->GetString("Count"), std::nullopt);
    EXPECT_EQ(bundle->GetString("Missing"), std::nullopt);
  }
}

TEST_F(BundleTest, FolderWithoutReadableInfoPlistHasNoValues) {
  std::filesystem::create_directories(root_ / "Empty.app");
  std::filesystem::create_directories(root_ / "Garbage.app" / "Contents");
  // The file exists but does not parse. Opening still succeeds, and only the lookups come back
  // empty.
  ASSERT_TRUE(base::WriteFile(root_ / "Garbage.app" / "Contents" / "Info.plist", "not a plist"));
  for (const char* name : {"Empty.app", "Garbage.app"}) {
    std::shared_ptr<const Bundle> bundle = Bundle::Open(root_ / name);
    ASSERT_TRUE(bundle) << name;
    EXPECT_EQ(bundle->identifier(), std::nullopt) << name;
  }
  // A folder that is not there, or an empty path, gives a null bundle, unlike a folder that merely
  // lacks usable values.
  EXPECT_FALSE(Bundle::Open(root_ / "Missing.app"));
  EXPECT_FALSE(Bundle::Open(""));
}

TEST_F(BundleTest, FrameworkBundleReadsResourcesInfoPlist) {
  // This layout has no Contents folder: the file sits in Resources directly below the framework
  // folder.
  ASSERT_TRUE(WriteInfoPlist(root_ / "F.framework" / "Resources" / "Info.plist",
                             {{"CFBundleIdentifier", std::string("com.example.framework")}},
                             PlistFormat::kXml));
  std::shared_ptr<const Bundle> bundle = Bundle::Open(root_ / "F.framework");
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->identifier(), "com.example.framework");
}

TEST_F(BundleTest, BooleanReadingOfValues) {
  // Strings are judged by their text: "YES", "true" and "1" count as true, as does " yes" with its
  // leading space, while "NO", "0", "false" and the empty string do not.
  struct Case {
    InfoPlistValue value;
    bool expected;
  } cases[] = {
      {true, true},
      {false, false},
      {1ull, true},
      {0ull, false},
      {std::string("YES"), true},
      {std::string("true"), true},
      {std::string("1"), true},
      {std::string(" yes"), true},
      {std::string("NO"), false},
      {std::string("0"), false},
      {std::string(""), false},
      {std::string("false"), false},
  };
  int index = 0;
  for (const Case& c : cases) {
    // The index advances here, so the message below subtracts one: the first case writes C0.app
    // and reports 0.
    const std::filesystem::path app = root_ / ("C" + std::to_string(index++) + ".app");
    ASSERT_TRUE(WriteInfoPlist(app / "Contents" / "Info.plist", {{"LSUIElement", c.value}},
                               PlistFormat::kBinary));
    EXPECT_EQ(Bundle::Open(app)->GetBool("LSUIElement"), c.expected) << index - 1;
  }
}

TEST_F(BundleTest, MainBundleEnclosesTheExecutable) {
  const std::filesystem::path app = root_ / "Velmora.app";
  ASSERT_TRUE(
      WriteInfoPlist(app / "Contents" / "Info.plist", {{"LSUIElement", true}}, PlistFormat::kXml));
  // The executable lies in Contents/MacOS, so the bundle expected below is three levels above it.
  ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(
      base::FILE_EXE, app / "Contents" / "MacOS" / "Velmora", true, false));
  EXPECT_EQ(MainBundlePath(), app);
  EXPECT_TRUE(IsBackgroundOnlyProcess());

  // A bare executable's main bundle is its folder.
  ASSERT_TRUE(base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, root_ / "bin" / "tool",
                                                           true, false));
  EXPECT_EQ(MainBundlePath(), root_ / "bin");
  // The bin folder has no Info.plist, so there is no LSUIElement value to make this a background
  // process.
  EXPECT_FALSE(IsBackgroundOnlyProcess());
}

TEST_F(BundleTest, FrameworkBundleOverride) {
  std::filesystem::create_directories(root_ / "F.framework");
  ASSERT_TRUE(
      base::PathService::OverrideAndCreateIfNeeded(base::FILE_EXE, root_ / "tool", true, false));
  // With no override set, the framework bundle here is the folder that holds the executable.
  EXPECT_EQ(FrameworkBundle()->path(), root_);
  SetOverrideFrameworkBundle(Bundle::Open(root_ / "F.framework"));
  EXPECT_EQ(FrameworkBundle()->path(), root_ / "F.framework");
  // Null removes the override and does not itself become the answer, so the next call gives the
  // executable's folder again.
  SetOverrideFrameworkBundle(nullptr);
  EXPECT_EQ(FrameworkBundle()->path(), root_);
}

// The system library asserts when a string holds a NUL byte; such a file must not end the process.
TEST_F(BundleTest, StringWithNulByteDoesNotAbort) {
  // The NUL is added as a separate string because a std::string built from a literal ends at its
  // first NUL.
  const std::string plist =
      std::string(
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
          "<key>CFBundleIdentifier</key><string>com.example") +
      std::string(1, '\0') + "x</string></dict></plist>\n";
  std::shared_ptr<const Bundle> bundle = Bundle::FromInfoPlistData(root_ / "N.app", plist);
  ASSERT_TRUE(bundle);
  ASSERT_TRUE(bundle->identifier());
  // Only the start is compared, so the reader may keep or drop what follows the NUL. With position
  // 0, rfind tests for a prefix.
  EXPECT_EQ(bundle->identifier()->rfind("com.example", 0), 0u);
}

}  // namespace
}  // namespace mac
