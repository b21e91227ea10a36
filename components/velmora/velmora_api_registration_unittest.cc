/*
 * Checks what the registration leaves in the process-wide tables by asking the platform's own
 * lookups and by building real extension packages from small manifests. The suite registers the
 * API once, then compares the schema text, the permission row, the grants per package type and the
 * availability per caller. Package supplies the required manifest keys and each test adds only
 * those it is about. Availability is tested last as a table that combines packages, contexts and
 * addresses.
 */
#include "components/velmora/velmora_api_registration.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/extensions/extension.h"
#include "platform/extensions/feature_provider.h"
#include "platform/extensions/generated_schemas.h"
#include "platform/extensions/permissions_info.h"

namespace {

using extensions::Extension;
using extensions::mojom::ContextType;
using nlohmann::json;

// Given to every package built here. The page address in the availability table is made from the
// same id, so it belongs to those packages.
constexpr char kId[] = "kdhbopamfigenclphjaoeomlbcnkfhdi";
constexpr char kPermissionWarning[] =
    "Permission 'velmora' cannot be listed as optional. This permission will be omitted.";

class VelmoraApiRegistrationTest : public testing::Test {
 protected:
  // Once per suite is enough because the tables belong to the process and the tests only read
  // them.
  static void SetUpTestSuite() { RegisterVelmoraExtensionApi(); }

  // An extension package of the given shape; `extra` adds manifest keys.
  static scoped_refptr<Extension> Package(json extra) {
    // The base manifest holds just three keys, and update replaces or adds whole top-level keys.
    // An extra of {"permissions": ["velmora"]} therefore gives a manifest with four.
    json manifest = {{"name", "Package"}, {"version", "1.0"}, {"manifest_version", 3}};
    manifest.update(extra);
    std::string error;
    auto extension = Extension::Create(
        "/packages/p", extensions::mojom::ManifestLocation::kInternal, manifest, kId, &error);
    // ASSERT can only be used in functions that return void, so a failed creation is recorded with
    // its error text and a null pointer is returned to the caller.
    EXPECT_TRUE(extension) << error;
    return extension;
  }
};

TEST_F(VelmoraApiRegistrationTest, SchemaTextIsTheCompactNamespaceDefinition) {
  const std::string_view text = extensions::api::GeneratedSchemas::Get("velmora");
  // A wrong size stops the test before the text is parsed. The figure is the one the header
  // asserts at compile time.
  ASSERT_EQ(text.size(), 507u);
  EXPECT_EQ(text, kVelmoraApiSchema);
  // Compact and in member order: parsing with order kept and writing back gives the same bytes.
  const auto schema = nlohmann::ordered_json::parse(text);
  // The ordered type matters: plain json sorts members by name and would write "events" ahead of
  // "namespace". dump without an indent adds no white space.
  EXPECT_EQ(schema.dump(), text);

  const auto string_type = nlohmann::ordered_json{{"type", "string"}};
  // The same object description serves twice, as the parameter of get's callback and as the
  // parameter of set.
  const auto data =
      nlohmann::ordered_json{{"name", "data"},
                             {"type", "object"},
                             {"properties", {{"key", string_type}, {"value", string_type}}}};
  // A braced list made up of name and value pairs turns into an object, other lists into arrays.
  // That is why lists with a single object in them need one more level of braces.
  const auto expected = nlohmann::ordered_json{
      {"namespace", "velmora"},
      {"events",
       {{{"name", "onChanged"},
         {"type", "function"},
         {"parameters", {{{"name", "key"}, {"type", "string"}}}}}}},
      {"functions",
       {{{"name", "get"},
         {"type", "function"},
         {"parameters",
          {{{"name", "key"}, {"type", "string"}},
           {{"name", "callback"}, {"type", "function"}, {"parameters", {data}}}}}},
        {{"name", "set"}, {"type", "function"}, {"parameters", {data}}}}}};
  EXPECT_EQ(schema, expected);
}

TEST_F(VelmoraApiRegistrationTest, PermissionRowCannotBeOptional) {
  const auto* info = extensions::PermissionsInfo::GetInstance()->GetByName("velmora");
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(static_cast<int>(info->id()), 259);
  // Comparing pointers shows that the name and the number lead to the same row, not to two rows
  // with equal content.
  EXPECT_EQ(extensions::PermissionsInfo::GetInstance()->GetByID(kVelmoraPermissionId), info);
  EXPECT_FALSE(info->supports_optional());
}

TEST_F(VelmoraApiRegistrationTest, RegisteringAgainChangesNothing) {
  const auto* feature = extensions::FeatureProvider::GetAPIFeatures()->GetFeature("velmora");
  RegisterVelmoraExtensionApi();
  // The address is compared, so a second registration that put a fresh feature under the name
  // would be noticed even if its rules were identical.
  EXPECT_EQ(extensions::FeatureProvider::GetAPIFeatures()->GetFeature("velmora"), feature);
}

TEST_F(VelmoraApiRegistrationTest, PermissionIsGrantedToExtensionsAndPackagedAppsOnly) {
  // The manifests differ just in the keys that decide the package type: "app" with launch,
  // background or urls, or "theme". The permission is added in the loop so that every row asks for
  // it in the same way.
  const struct {
    const char* what;
    json manifest;
    bool granted;
  } kCases[] = {
      {"extension", {}, true},
      {"legacy packaged app", {{"app", {{"launch", {{"local_path", "main.html"}}}}}}, true},
      {"platform app", {{"app", {{"background", {{"scripts", {"bg.js"}}}}}}}, true},
      {"hosted app", {{"app", {{"urls", {"https://app.example/"}}}}}, false},
      {"theme", {{"theme", json::object()}}, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    json manifest = c.manifest;
    // The plain extension row starts as a null value, which becomes an object on this first write;
    // the other rows keep their own keys.
    manifest["permissions"] = {"velmora"};
    auto extension = Package(manifest);
    ASSERT_TRUE(extension);
    EXPECT_EQ(extension->HasAPIPermission(kVelmoraPermissionId), c.granted);
    // A refused permission does not stop the package from loading. It shows up as an install
    // warning, so the list is empty exactly when the permission was granted.
    EXPECT_EQ(extension->install_warnings().empty(), c.granted);
  }
}

TEST_F(VelmoraApiRegistrationTest, PermissionListedAsOptionalIsOmittedWithAWarning) {
  auto extension = Package({{"optional_permissions", {"velmora"}}});
  ASSERT_TRUE(extension);
  EXPECT_FALSE(extension->HasAPIPermission(kVelmoraPermissionId));
  EXPECT_TRUE(extension->optional_api_permissions().empty());
  // Stops the test before the first element is read from a list that might be empty.
  ASSERT_EQ(extension->install_warnings().size(), 1u);
  EXPECT_EQ(extension->install_warnings()[0].message, kPermissionWarning);
  // With the optional entry dropped, the extension does not hold the permission that the API
  // feature depends on, so even its own privileged page is turned away.
  EXPECT_FALSE(extensions::IsApiAvailable("velmora", extension.get(),
                                          ContextType::kPrivilegedExtension,
                                          extension->GetResourceURL("page.html"))
                   .is_available());

  // Listed in both: held through "permissions", dropped from the optional ones.
  auto both = Package({{"permissions", {"velmora"}}, {"optional_permissions", {"velmora"}}});
  EXPECT_TRUE(both->HasAPIPermission(kVelmoraPermissionId));
  EXPECT_TRUE(both->optional_api_permissions().empty());
  // One warning for two listings: the required entry is accepted silently and only the optional
  // one is reported.
  ASSERT_EQ(both->install_warnings().size(), 1u);
  EXPECT_EQ(both->install_warnings()[0].message, kPermissionWarning);
}

TEST_F(VelmoraApiRegistrationTest, AvailabilityTable) {
  // The packages are held in local variables because the table below stores raw pointers to them,
  // so they have to outlive the loop.
  const auto with_permission = Package({{"permissions", {"velmora", "tabs"}}});
  const auto without_permission = Package({{"permissions", json::array()}});
  const auto optional_only = Package({{"optional_permissions", {"velmora"}}});
  const auto hosted_app =
      Package({{"app", {{"urls", {"https://app.example/"}}}}, {"permissions", {"velmora"}}});
  const auto theme = Package({{"theme", json::object()}, {"permissions", {"velmora"}}});
  const auto platform_app =
      Package({{"app", {{"background", {{"scripts", {"bg.js"}}}}}}, {"permissions", {"velmora"}}});
  const std::string page = std::string("chrome-extension://") + kId + "/page.html";

  const struct {
    const char* what;
    // Null stands for a caller that is not an extension, as with the WebUI and web page rows. A
    // privileged extension context without an extension must be refused.
    const Extension* extension;
    ContextType context;
    std::string url;
    bool available;
  } kCases[] = {
      {"New Tab page", nullptr, ContextType::kWebUi, "chrome://newtab/", true},
      {"New Tab page, short form", nullptr, ContextType::kWebUi, "chrome://newtab", true},
      {"New Tab page, new address", nullptr, ContextType::kWebUi, "chrome://new-tab-page/", true},
      {"New Tab page, sub-page", nullptr, ContextType::kWebUi,
       "chrome://new-tab-page/custom/?x=1#y", true},
      {"New Tab page, old address with a path", nullptr, ContextType::kWebUi,
       "chrome://newtab/other", false},
      {"third-party New Tab page", nullptr, ContextType::kWebUi,
       "chrome://new-tab-page-third-party/", false},
      {"settings page", nullptr, ContextType::kWebUi, "chrome://settings/", false},
      {"New Tab address in a web page context", nullptr, ContextType::kWebPage, "chrome://newtab/",
       false},
      {"New Tab address as untrusted WebUI", nullptr, ContextType::kUntrustedWebUi,
       "chrome://newtab/", false},
      {"search page", nullptr, ContextType::kWebUi, "chrome-search://local-ntp/local-ntp.html",
       false},
      {"web page", nullptr, ContextType::kWebPage, "https://example.com/", false},
      {"privileged page with the permission", with_permission.get(),
       ContextType::kPrivilegedExtension, page, true},
      {"privileged page without the permission", without_permission.get(),
       ContextType::kPrivilegedExtension, page, false},
      {"privileged page, permission only optional", optional_only.get(),
       ContextType::kPrivilegedExtension, page, false},
      {"privileged context with no extension", nullptr, ContextType::kPrivilegedExtension, page,
       false},
      {"unprivileged page with the permission", with_permission.get(),
       ContextType::kUnprivilegedExtension, page, false},
      {"content script with the permission", with_permission.get(), ContextType::kContentScript,
       "https://example.com/", false},
      {"content script on the New Tab page", with_permission.get(), ContextType::kContentScript,
       "chrome://newtab/", false},
      {"offscreen document with the permission", with_permission.get(),
       ContextType::kOffscreenExtension, page, false},
      {"hosted app listing the permission", hosted_app.get(), ContextType::kPrivilegedWebPage,
       "https://app.example/", false},
      {"hosted app in a privileged context", hosted_app.get(), ContextType::kPrivilegedExtension,
       page, false},
      {"theme listing the permission", theme.get(), ContextType::kPrivilegedExtension, page, false},
      {"platform app listing the permission", platform_app.get(), ContextType::kPrivilegedExtension,
       page, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Only "velmora" has a feature of its own. The functions and the event are expected to inherit
    // its answer, so each row is checked under all four names.
    for (const char* name : {"velmora", "velmora.get", "velmora.set", "velmora.onChanged"}) {
      const auto availability =
          extensions::IsApiAvailable(name, c.extension, c.context, GURL(c.url));
      // The name and the platform's message are printed because the trace gives only the row, and
      // four checks share it.
      EXPECT_EQ(availability.is_available(), c.available) << name << ": " << availability.message();
    }
  }
}

}  // namespace
