/*
 * Checks how a manifest becomes an Extension: the package type its keys imply, the identity and
 * URLs read from it, the manifests refused with an error, and the permissions granted or dropped
 * with a warning. The fixture fills the process-wide permission and feature tables once for the
 * suite. Make then builds extensions with a fixed path, id and component location, so those tests
 * vary the manifest alone.
 */
#include "platform/extensions/extension.h"

#include <gtest/gtest.h>

#include "platform/extensions/feature_provider.h"
#include "platform/extensions/simple_feature.h"

namespace extensions {
namespace {

// The letters a to p twice, 32 in all, which is the form an id must have.
constexpr char kId[] = "abcdefghijklmnopabcdefghijklmnop";
constexpr auto kPlain = static_cast<mojom::APIPermissionID>(9001);
constexpr auto kNotOptional = static_cast<mojom::APIPermissionID>(9002);
constexpr auto kExtensionsOnly = static_cast<mojom::APIPermissionID>(9003);

// Three permissions: one plain, one that may not be optional, one only for extensions.
class ExtensionTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static storage keeps the rows valid after this function returns, whatever the table keeps of
    // them.
    static const APIPermissionInfo::InitInfo kRows[] = {
        {kPlain, "plain"},
        {kNotOptional, "notOptional", APIPermissionInfo::kFlagCannotBeOptional},
        {kExtensionsOnly, "extensionsOnly"},
    };
    ASSERT_TRUE(PermissionsInfo::GetInstance()->RegisterPermissions(kRows));
    // These two features carry no type limit, so a hosted app may hold "plain".
    for (const char* name : {"plain", "notOptional"}) {
      auto feature = std::make_unique<PermissionFeature>();
      feature->set_name(name);
      FeatureProvider::GetPermissionFeatures()->AddFeature(name, std::move(feature));
    }
    auto feature = std::make_unique<PermissionFeature>();
    feature->set_name("extensionsOnly");
    // The limit that makes a hosted app lose this permission while an extension keeps it.
    feature->set_extension_types({Manifest::TYPE_EXTENSION});
    FeatureProvider::GetPermissionFeatures()->AddFeature("extensionsOnly", std::move(feature));
  }

  // Gives null when Create refuses the manifest. Tests that want the reason pass `error`; the
  // others check the pointer alone.
  static scoped_refptr<Extension> Make(nlohmann::json manifest, std::string* error = nullptr) {
    return Extension::Create("/ext", mojom::ManifestLocation::kComponent, manifest, kId, error);
  }
};

TEST_F(ExtensionTest, TypeComesFromTheManifest) {
  // An empty "theme" or "export" object is enough, since the key decides and not its contents.
  // "launch" makes a hosted app only through "web_url"; with "local_path" the type falls through
  // to the legacy one. The array [1] has no keys to read, hence unknown.
  const struct {
    const char* manifest;
    Manifest::Type type;
  } kCases[] = {
      {R"({"name":"a"})", Manifest::TYPE_EXTENSION},
      {R"({"theme":{}})", Manifest::TYPE_THEME},
      {R"({"export":{}})", Manifest::TYPE_SHARED_MODULE},
      {R"({"app":{"urls":["https://a/"]}})", Manifest::TYPE_HOSTED_APP},
      {R"({"app":{"launch":{"web_url":"https://a/"}}})", Manifest::TYPE_HOSTED_APP},
      {R"({"app":{"background":{"scripts":["a.js"]}}})", Manifest::TYPE_PLATFORM_APP},
      {R"({"app":{"launch":{"local_path":"a.html"}}})", Manifest::TYPE_LEGACY_PACKAGED_APP},
      {R"([1])", Manifest::TYPE_UNKNOWN},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.manifest);
    EXPECT_EQ(Manifest::GetTypeFromManifestValue(nlohmann::json::parse(c.manifest)), c.type);
  }
}

TEST_F(ExtensionTest, CreateReadsIdentityAndUrls) {
  std::string error;
  // Four version parts are accepted here, while the malformed cases refuse five. The empty
  // permission list is written as json::array() because plain {} would make a null.
  auto extension = Make({{"name", "Sample"},
                         {"version", "1.2.3.4"},
                         {"manifest_version", 3},
                         {"permissions", nlohmann::json::array()}},
                        &error);
  ASSERT_TRUE(extension) << error;
  EXPECT_EQ(extension->id(), kId);
  EXPECT_EQ(extension->name(), "Sample");
  EXPECT_EQ(extension->version(), "1.2.3.4");
  EXPECT_EQ(extension->manifest_version(), 3);
  EXPECT_EQ(extension->path(), "/ext");
  EXPECT_EQ(extension->location(), mojom::ManifestLocation::kComponent);
  EXPECT_TRUE(extension->is_extension());
  EXPECT_EQ(extension->url().spec(), std::string("chrome-extension://") + kId + "/");
  // The leading slash of the path is not doubled after the one that ends the base URL.
  EXPECT_EQ(extension->GetResourceURL("/tavron/index.html").spec(),
            std::string("chrome-extension://") + kId + "/tavron/index.html");
  EXPECT_TRUE(extension->install_warnings().empty());
}

TEST_F(ExtensionTest, CreateRefusesMalformedManifests) {
  // Each row has a single fault, so the fragment of the error text shows which check refused it.
  // The second id has the right length but ends in q, past the last allowed letter. 65536 is one
  // more than 16 bits can hold, and "1..2" has an empty part. The index in 'permissions[1]' counts
  // from zero and points at the number 3.
  const struct {
    const char* manifest;
    const char* id;
    const char* error_part;
  } kCases[] = {
      {R"({"name":"a","version":"1"})", "short", "Invalid extension id"},
      {R"({"name":"a","version":"1"})", "abcdefghijklmnopabcdefghijklmnoq", "Invalid extension id"},
      {R"("text")", kId, "not a dictionary"},
      {R"({"version":"1"})", kId, "'name'"},
      {R"({"name":7,"version":"1"})", kId, "'name'"},
      {R"({"name":"a"})", kId, "'version'"},
      {R"({"name":"a","version":"1.2.3.4.5"})", kId, "'version'"},
      {R"({"name":"a","version":"1..2"})", kId, "'version'"},
      {R"({"name":"a","version":"65536"})", kId, "'version'"},
      {R"({"name":"a","version":"1","manifest_version":4})", kId, "'manifest_version'"},
      {R"({"name":"a","version":"1","manifest_version":"2"})", kId, "'manifest_version'"},
      {R"({"name":"a","version":"1","permissions":"plain"})", kId, "'permissions'"},
      {R"({"name":"a","version":"1","permissions":["plain",3]})", kId, "'permissions[1]'"},
      {R"({"name":"a","version":"1","optional_permissions":{}})", kId, "'optional_permissions'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.manifest);
    std::string error;
    EXPECT_FALSE(Extension::Create("/ext", mojom::ManifestLocation::kInternal,
                                   nlohmann::json::parse(c.manifest), c.id, &error));
    // Matching a fragment leaves the rest of the message free to change.
    EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
  }
}

TEST_F(ExtensionTest, PermissionsAreGrantedOnlyWhenAllowed) {
  // "plain" is listed as both required and optional and must end up in both sets. The URL pattern
  // is no API permission, yet it must not be reported as unknown.
  auto extension = Make({{"name", "a"},
                         {"version", "1"},
                         {"permissions", {"plain", "bogus", "https://*/*", "extensionsOnly"}},
                         {"optional_permissions", {"notOptional", "plain"}}});
  ASSERT_TRUE(extension);
  EXPECT_TRUE(extension->HasAPIPermission(kPlain));
  EXPECT_TRUE(extension->HasAPIPermission("plain"));
  EXPECT_TRUE(extension->HasAPIPermission(kExtensionsOnly));
  // Requested only as optional, which its flag forbids, so it is neither granted nor kept as
  // optional.
  EXPECT_FALSE(extension->HasAPIPermission(kNotOptional));
  EXPECT_FALSE(extension->HasAPIPermission("bogus"));
  EXPECT_EQ(extension->optional_api_permissions(), std::set<mojom::APIPermissionID>{kPlain});
  // The whole vector is compared, so the order counts too: warnings about required permissions
  // come before those about optional ones. An unexpected warning for the URL pattern would also
  // fail here.
  const std::vector<InstallWarning> expected = {
      {"Permission 'bogus' is unknown or URL pattern is malformed.", "permissions", "bogus"},
      {"Permission 'notOptional' cannot be listed as optional. This permission will be omitted.",
       "optional_permissions", "notOptional"},
  };
  EXPECT_EQ(extension->install_warnings(), expected);
}

TEST_F(ExtensionTest, PermissionForOtherPackageTypesIsDroppedWithAWarning) {
  // "urls" under "app" makes this a hosted app. The permission it may not hold is dropped, but the
  // package is still created.
  auto app = Make({{"name", "a"},
                   {"version", "1"},
                   {"app", {{"urls", {"https://a/"}}}},
                   {"permissions", {"extensionsOnly", "plain"}}});
  ASSERT_TRUE(app);
  EXPECT_TRUE(app->is_hosted_app());
  EXPECT_TRUE(app->is_app());
  EXPECT_FALSE(app->HasAPIPermission(kExtensionsOnly));
  EXPECT_TRUE(app->HasAPIPermission(kPlain));
  // Must be an ASSERT, since reading element 0 of an empty list would be undefined. The message
  // spells the type "hosted app", the display form, not "hosted_app".
  ASSERT_EQ(app->install_warnings().size(), 1u);
  EXPECT_EQ(app->install_warnings()[0].message,
            "'extensionsOnly' is only allowed for extensions, but this is a hosted app.");
}

// Needs none of the fixture's tables. The refused ids are empty, one letter short at 31, in upper
// case, and 32 characters long with a slash at the end.
TEST(ExtensionIdTest, IdIsValid) {
  EXPECT_TRUE(IdIsValid("kdhbopamfigenclphjaoeomlbcnkfhdi"));
  EXPECT_FALSE(IdIsValid(""));
  EXPECT_FALSE(IdIsValid("kdhbopamfigenclphjaoeomlbcnkfhd"));
  EXPECT_FALSE(IdIsValid("KDHBOPAMFIGENCLPHJAOEOMLBCNKFHDI"));
  EXPECT_FALSE(IdIsValid("kdhbopamfigenclphjaoeomlbcnkfhd/"));
}

}  // namespace
}  // namespace extensions
