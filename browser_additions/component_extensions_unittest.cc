/*
 * Runs the built-in extensions through the real loader, allowlist and resource pack, and checks
 * what loads under which switches, what is refused, which ids are pinned and that the pack matches
 * the source folders. The fixture registers the resources, installs the product's allowlist and
 * collects log texts, so a test can tell a silent success from a refusal. The allowlist and the
 * log handler are global to the process and are put back after each test.
 */
#include "browser_additions/component_extensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "browser_additions/component_extension_pack.h"
#include "platform/base/file_util.h"
#include "platform/base/logging.h"
#include "platform/extensions/component_extension_resources.h"

namespace velmora {
namespace {

// Written out here because the header has a constant for `tavron`'s id only.
constexpr char kFendixId[] = "baennaeaeomkgklfhdmphbcfogipgapa";

class ComponentExtensionsTest : public testing::Test {
 protected:
  // The resources stay registered for the whole process, so only the allowlist and the log handler
  // need undoing in TearDown.
  void SetUp() override {
    RegisterComponentExtensionResources();
    extensions::ComponentLoader::SetAllowlist(&IsComponentExtensionAllowlisted);
    logging::SetLogMessageHandler([this](logging::LogSeverity, int, const std::string& text) {
      logged_.push_back(text);
      return true;
    });
  }
  // The handler holds a pointer to this fixture, so it has to be removed before the fixture is
  // destroyed; a later log line would otherwise write to a dead vector.
  void TearDown() override {
    logging::SetLogMessageHandler(nullptr);
    extensions::ComponentLoader::SetAllowlist(nullptr);
  }

  // Gives the names in load order. The platform's own components are not among them; the loader
  // reports those through platform_defaults().
  static std::vector<std::string> Names(const extensions::ComponentLoader& loader) {
    std::vector<std::string> names;
    for (const auto& extension : loader.extensions())
      names.push_back(extension->name());
    return names;
  }

  std::vector<std::string> logged_;
};

// Each case uses a new loader and compares the platform's components and the built-in extensions
// separately, since the skip flag affects only the former and the suppressing switches affect
// both.
TEST_F(ComponentExtensionsTest, SwitchesAndSessionComponents) {
  const std::vector<std::string> all_defaults = {"web store", "pdf viewer", "hangout services"};
  const std::vector<std::string> both = {"Fendix", "Tavron"};
  struct Case {
    std::vector<std::string> switches;
    bool skip_session_components;
    std::vector<std::string> platform_defaults;
    std::vector<std::string> loaded;
  } cases[] = {
      {{}, false, all_defaults, both},
      {{}, true, {}, both},
      {{"--test-type"}, false, {"web store", "pdf viewer"}, {}},
      {{"--test-type"}, true, {}, {}},
      {{"--disable-component-extensions-with-background-pages"},
       false,
       {"web store", "pdf viewer"},
       {}},
      {{"--disable-component-extensions-with-background-pages"}, true, {}, {}},
      {{"--test-type", "--enable-hangout-services-extension-for-testing"}, false, all_defaults, {}},
      {{"--disable-component-extensions-with-background-pages",
        "--enable-hangout-services-extension-for-testing"},
       false,
       {"web store", "pdf viewer"},
       {}},
      {{"--enable-hangout-services-extension-for-testing"}, false, all_defaults, both},
  };
  for (const Case& c : cases) {
    // The first element is the program name, so the switches start at the second.
    std::vector<std::string> argv = {"Velmora"};
    argv.insert(argv.end(), c.switches.begin(), c.switches.end());
    extensions::ComponentLoader loader("/resources");
    AddBuiltInExtensions(&loader, base::CommandLine(argv), c.skip_session_components);
    EXPECT_EQ(loader.platform_defaults(), c.platform_defaults)
        << testing::PrintToString(c.switches) << " skip=" << c.skip_session_components;
    EXPECT_EQ(Names(loader), c.loaded)
        << testing::PrintToString(c.switches) << " skip=" << c.skip_session_components;
  }
  // No case may cause a refusal. The message after << is evaluated only on failure, so front() is
  // not called on an empty vector.
  EXPECT_TRUE(logged_.empty()) << logged_.front();
}

TEST_F(ComponentExtensionsTest, BuiltInExtensionsLoadFromTheirRootFolders) {
  extensions::ComponentLoader loader("/Resources");
  // Skipping the session components does not keep the two extensions out, which load as `fendix`
  // first and `tavron` second.
  AddBuiltInExtensions(&loader, base::CommandLine(std::vector<std::string>{"Velmora"}), true);
  ASSERT_EQ(loader.extensions().size(), 2u);
  const auto& fendix = loader.extensions()[0];
  const auto& tavron = loader.extensions()[1];
  EXPECT_EQ(fendix->id(), kFendixId);
  EXPECT_EQ(fendix->path(), "/Resources/fendix");
  EXPECT_EQ(tavron->id(), kTavronExtensionId);
  EXPECT_EQ(tavron->path(), "/Resources/tavron");
  EXPECT_EQ(tavron->location(), extensions::mojom::ManifestLocation::kComponent);
  const nlohmann::json& permissions = tavron->manifest()["permissions"];
  EXPECT_NE(std::find(permissions.begin(), permissions.end(), "velmora"), permissions.end());
}

TEST_F(ComponentExtensionsTest, AllowlistAndRefusal) {
  for (int id :
       {extensions::kWebStoreManifestResource, extensions::kPdfViewerManifestResource,
        extensions::kHangoutServicesManifestResource, extensions::kNetworkSpeechManifestResource,
        extensions::kReadingModeManifestResource, resources::IDR_FENDIX_MANIFEST,
        resources::IDR_TAVRON_MANIFEST}) {
    EXPECT_TRUE(IsComponentExtensionAllowlisted(id)) << id;
  }
  EXPECT_TRUE(logged_.empty());

  // A manifest resource outside the allowlist is refused with the platform's line, even when the
  // pack holds a valid manifest under that id.
  const int outside = resources::IDR_TAVRON_MANIFEST + 2;
  // Proves that data exists under the id, so the refusal below is due to the allowlist and not to
  // a missing resource.
  ASSERT_TRUE(ui::GetDataResource(outside));
  extensions::ComponentLoader loader("/resources");
  // A refused extension yields an empty id instead of its own.
  EXPECT_EQ(loader.AddFromResource(outside, "tavron"), "");
  EXPECT_TRUE(loader.extensions().empty());
  // The refusal line, then the not-reached report.
  EXPECT_EQ(logged_,
            (std::vector<std::string>{"Component extension with manifest resource id " +
                                          std::to_string(outside) +
                                          " not in allowlist and is not being loaded as a result.",
                                      "NOTREACHED hit."}));

  // Without the product's entries the platform's allowlist refuses both built-in extensions.
  extensions::ComponentLoader::SetAllowlist(nullptr);
  extensions::ComponentLoader platform_only("/resources");
  AddBuiltInExtensions(&platform_only, base::CommandLine(std::vector<std::string>{"Velmora"}),
                       true);
  EXPECT_TRUE(platform_only.extensions().empty());
}

// Covers an empty policy, then one that mixes pinned, unpinned and unrelated entries with the two
// fixed ids.
TEST_F(ComponentExtensionsTest, ForcePinnedExtensionIds) {
  const std::set<std::string> fixed = {kTavronExtensionId, kSecondPinnedExtensionId};
  EXPECT_EQ(ForcePinnedExtensionIds(policy::ExtensionSettings()), fixed);

  // Of the five entries only the first adds an id: the second has another pin value, the third has
  // none, and the last two repeat the fixed ids. The result therefore has three.
  const policy::ExtensionSettings settings = policy::ExtensionSettings::FromValue(nlohmann::json{
      {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", {{"toolbar_pin", "force_pinned"}}},
      {"pppppppppppppppppppppppppppppppp", {{"toolbar_pin", "default_unpinned"}}},
      {"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", {{"installation_mode", "allowed"}}},
      {kTavronExtensionId, {{"toolbar_pin", "force_pinned"}}},
      {kSecondPinnedExtensionId, {{"toolbar_pin", "force_pinned"}}},
  });
  const std::set<std::string> pinned = ForcePinnedExtensionIds(settings);
  EXPECT_EQ(pinned, (std::set<std::string>{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", kTavronExtensionId,
                                           kSecondPinnedExtensionId}));
  // Compares the order as well, and spells the fixed ids out so that a changed constant is
  // noticed.
  EXPECT_EQ(std::vector<std::string>(pinned.begin(), pinned.end()),
            (std::vector<std::string>{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                      "kdhbopamfigenclphjaoeomlbcnkfhdi",
                                      "ophlcmjeanbkdgfipaeklomhbdcjgfna"}));
}

// Every file of the two folders is served from the pack under its path, with its exact bytes.
TEST_F(ComponentExtensionsTest, ResourceTableCoversEveryFile) {
  const char* source_dir = std::getenv("VELMORA_SOURCE_DIR");
  // The path below cannot be built from a null pointer, so the test stops here if the variable is
  // not set.
  ASSERT_NE(source_dir, nullptr);
  const std::filesystem::path pack =
      std::filesystem::path(source_dir) / "browser_additions/resources";
  auto* manager = extensions::ComponentExtensionResourceManager::GetInstance();
  // Counts the files on disk for the comparison with the table's size after the loop.
  size_t files = 0;
  for (const char* root : {kTavronRootFolder, kFendixRootFolder}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(pack / root)) {
      if (!entry.is_regular_file())
        continue;
      ++files;
      // The table is asked for the root folder and the path below it separately:
      // tavron/manifest.json becomes "tavron" and "manifest.json".
      const std::filesystem::path relative = entry.path().lexically_relative(pack / root);
      std::optional<int> id = manager->GetResourceId(root, relative);
      ASSERT_TRUE(id) << entry.path();
      std::optional<std::string_view> data = ui::GetDataResource(*id);
      ASSERT_TRUE(data) << entry.path();
      EXPECT_EQ(std::string(*data), base::ReadFileToString(entry.path())) << entry.path();
    }
  }
  // The loop showed that each file has a row; equal counts show that no row is left without a
  // file.
  EXPECT_EQ(files, resources::kComponentExtensionResourcesSize);
  // Each manifest is in the pack under two ids, the one the loader is given and the one of its
  // table row. For `tavron` these are two apart, and both must give the same bytes.
  EXPECT_EQ(manager->GetResourceId("tavron", "manifest.json"), resources::IDR_TAVRON_MANIFEST + 2);
  EXPECT_EQ(manager->GetResourceId("tavron", "missing.js"), std::nullopt);
  EXPECT_EQ(resources::IDR_FENDIX_MANIFEST, resources::IDR_TAVRON_MANIFEST + 1);
  EXPECT_EQ(ui::GetDataResource(resources::IDR_TAVRON_MANIFEST),
            ui::GetDataResource(*manager->GetResourceId("tavron", "manifest.json")));

  // Rows carry consecutive ids, tavron's manifest first.
  const auto* rows = resources::kComponentExtensionResources;
  EXPECT_STREQ(rows[0].path, "tavron/manifest.json");
  // Starts at the second row, because each id is compared with the one before it.
  for (size_t i = 1; i < resources::kComponentExtensionResourcesSize; ++i)
    EXPECT_EQ(rows[i].id, rows[i - 1].id + 1) << rows[i].path;

  // Registered once per process.
  const size_t size = manager->size();
  // SetUp has already registered the resources, so this further call must leave the table's size
  // unchanged.
  RegisterComponentExtensionResources();
  EXPECT_EQ(manager->size(), size);
}

}  // namespace
}  // namespace velmora
