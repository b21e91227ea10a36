/*
 * Loads small manifests registered as resources and checks the answered id, the kept extensions
 * and the number of log messages. The fixture registers the resources and captures the log before
 * each test, then resets the log handler and the allowlist, which are process-wide.
 */
#include "platform/extensions/component_loader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/logging.h"
#include "platform/extensions/component_extension_resources.h"

namespace extensions {
namespace {

// These ids lie outside the platform's range of 12001 to 12005, so they are refused until an
// allowlist is installed or ignored.
constexpr int kGood = 777001;
constexpr int kBroken = 777002;
constexpr int kNoKey = 777003;
constexpr int kMissing = 777004;
constexpr char kGoodManifest[] =
    R"({"name": "Good", "version": "1.0", "manifest_version": 3,
        "key": "abcdefghijklmnopabcdefghijklmnop"})";
// Ends in the middle of the object, so parsing fails.
constexpr char kBrokenManifest[] = R"({"name": "Broken", )";
constexpr char kNoKeyManifest[] = R"({"name": "No key", "version": "1", "manifest_version": 3})";

// Lets kMissing through as well, so that its load gets past the allowlist and fails at the
// resource lookup.
bool AllowTestResources(int id) {
  return id >= kGood && id <= kMissing;
}

class ComponentLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    // sizeof counts the closing NUL of each array; taking one off keeps it out of the JSON text.
    const ui::DataResource resources[] = {
        {kGood, reinterpret_cast<const unsigned char*>(kGoodManifest), sizeof(kGoodManifest) - 1},
        {kBroken, reinterpret_cast<const unsigned char*>(kBrokenManifest),
         sizeof(kBrokenManifest) - 1},
        {kNoKey, reinterpret_cast<const unsigned char*>(kNoKeyManifest),
         sizeof(kNoKeyManifest) - 1},
    };
    // This repeats for each test; ids already present keep their first data, which is identical.
    ui::AddDataResources(resources, std::size(resources));
    logging::SetLogMessageHandler([this](logging::LogSeverity, int, const std::string& text) {
      logged_.push_back(text);
      return true;
    });
  }
  // The handler holds this fixture's address, so it must be removed before the fixture is
  // destroyed.
  void TearDown() override {
    logging::SetLogMessageHandler(nullptr);
    ComponentLoader::SetAllowlist(nullptr);
  }
  std::vector<std::string> logged_;
};

TEST_F(ComponentLoaderTest, LoadsOnlyValidAllowedManifests) {
  ComponentLoader loader("/res");
  // The platform's own allowlist knows none of these.
  EXPECT_EQ(loader.AddFromResource(kGood, "good"), "");
  EXPECT_TRUE(logged_.empty());

  ComponentLoader::SetAllowlist(&AllowTestResources);
  EXPECT_EQ(loader.AddFromResource(kGood, "good"), "abcdefghijklmnopabcdefghijklmnop");
  // The second root is ignored: the id comes back, but the list stays at one and the path stays
  // "/res/good".
  EXPECT_EQ(loader.AddFromResource(kGood, "elsewhere"), "abcdefghijklmnopabcdefghijklmnop");
  ASSERT_EQ(loader.extensions().size(), 1u);
  EXPECT_EQ(loader.extensions()[0]->path(), "/res/good");
  EXPECT_EQ(loader.extensions()[0]->location(), mojom::ManifestLocation::kComponent);

  // Each id fails at a different step: kBroken in parsing, kNoKey in creating the extension with
  // an empty id, kMissing in the resource lookup.
  for (int id : {kBroken, kNoKey, kMissing}) {
    logged_.clear();
    EXPECT_EQ(loader.AddFromResource(id, "bad"), "") << id;
    EXPECT_EQ(logged_.size(), 1u) << id;
  }
  EXPECT_EQ(loader.extensions().size(), 1u);
}

TEST_F(ComponentLoaderTest, IgnoringTheAllowlist) {
  ComponentLoader loader("/res");
  // No allowlist is installed here, so without this flag the range test would refuse 777001.
  loader.set_ignore_allowlist_for_testing(true);
  EXPECT_EQ(loader.AddFromResource(kGood, "good"), "abcdefghijklmnopabcdefghijklmnop");
}

TEST_F(ComponentLoaderTest, PlatformDefaults) {
  ComponentLoader loader("/res");
  loader.AddWebStoreAndPdfViewer();
  loader.AddHangoutServicesExtension();
  EXPECT_EQ(loader.platform_defaults(),
            (std::vector<std::string>{"web store", "pdf viewer", "hangout services"}));
  EXPECT_TRUE(loader.extensions().empty());
  EXPECT_TRUE(logged_.empty());
}

}  // namespace
}  // namespace extensions
