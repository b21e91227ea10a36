/*
 * Tests URL patterns, glob matching, the feature classes and the feature registry. The pattern and
 * provider tests work on local objects, while FeatureTest first adds one permission and one API
 * feature to the process-wide registries and then queries them through IsApiAvailable. Other
 * FeatureTest cases build features on the stack and check the result code, and in places the exact
 * message, so a change of wording in the feature code shows up here.
 */
#include "platform/extensions/simple_feature.h"

#include <gtest/gtest.h>

#include "platform/extensions/extension.h"
#include "platform/extensions/feature_provider.h"
#include "platform/extensions/url_pattern.h"

namespace extensions {
namespace {

using mojom::ContextType;

TEST(UrlPatternTest, MatchesTable) {
  const struct {
    const char* pattern;
    const char* url;
    bool matches;
  } kCases[] = {
      {"chrome://new-tab-page/*", "chrome://new-tab-page/", true},
      {"chrome://new-tab-page/*", "chrome://new-tab-page/a/b?c", true},
      {"chrome://new-tab-page/*", "chrome://new-tab-page-third-party/", false},
      {"chrome://new-tab-page/*", "chrome-search://new-tab-page/", false},
      {"chrome://newtab/", "chrome://newtab/", true},
      {"chrome://newtab/", "chrome://newtab", true},
      {"chrome://newtab/", "chrome://newtab/x", false},
      {"chrome://newtab/", "chrome://newtab/?x", false},
      {"chrome://NewTab/", "chrome://newtab/", true},
      {"https://a.com/*", "https://b.a.com/", false},
      {"https://a.com/*", "http://a.com/", false},
      {"http://a.com/a?c", "http://a.com/abc", true},
  };
  for (const auto& c : kCases) {
    // Names the row in the failure output, since the assertions below are shared by all rows.
    SCOPED_TRACE(std::string(c.pattern) + " " + c.url);
    const auto pattern = URLPattern::Parse(c.pattern);
    // An ASSERT and not an EXPECT: the next line dereferences the optional.
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->MatchesURL(GURL(c.url)), c.matches);
  }
  EXPECT_FALSE(URLPattern::Parse("chrome://newtab/")->MatchesURL(GURL()));
}

TEST(UrlPatternTest, RejectsMalformedPatterns) {
  for (const char* text :
       {"", "newtab", "chrome://newtab", "http:///x", "http://a*b.com/", "https://*.a.com/*",
        "*://a.com/*", "http://a.com:8080/", "<all_urls>", "1ab://x/"}) {
    EXPECT_FALSE(URLPattern::Parse(text)) << text;
  }
}

TEST(MatchGlobTest, Wildcards) {
  EXPECT_TRUE(MatchGlob("", ""));
  EXPECT_TRUE(MatchGlob("", "*"));
  EXPECT_TRUE(MatchGlob("abc", "a*c"));
  // Needs the backtrack: the first "bc" matches too early and leaves text over, so the star has to
  // grow until it covers that "bc" and the last one fits.
  EXPECT_TRUE(MatchGlob("abcbc", "a*bc"));
  EXPECT_TRUE(MatchGlob("abc", "a?c"));
  // Here the text runs out with "c" still unmatched in the pattern; in the next case the "d" is
  // left over in the text.
  EXPECT_FALSE(MatchGlob("ab", "a?c"));
  EXPECT_FALSE(MatchGlob("abcd", "a*c"));
}

// Features that a test builds: "dep.api" only in privileged extension pages, needing the
// permission "dep.permission", which only extensions may hold.
class FeatureTest : public testing::Test {
 protected:
  // GoogleTest runs this once for the suite rather than per test, which suits registries that
  // outlive each test and refuse a name already taken.
  static void SetUpTestSuite() {
    // The registry keeps the name as a pointer, which a string literal satisfies. The cast is
    // needed because the enum names just its two marker values.
    static const APIPermissionInfo::InitInfo kRows[] = {
        {static_cast<mojom::APIPermissionID>(7001), "dep.permission"}};
    PermissionsInfo::GetInstance()->RegisterPermissions(kRows);
    auto permission = std::make_unique<PermissionFeature>();
    // PermissionFeature asks the extension for the permission called name(), so this must equal
    // the name in the row above, not just the key passed to AddFeature.
    permission->set_name("dep.permission");
    permission->set_extension_types({Manifest::TYPE_EXTENSION});
    FeatureProvider::GetPermissionFeatures()->AddFeature("dep.permission", std::move(permission));

    auto api = std::make_unique<SimpleFeature>();
    api->set_name("dep.api");
    api->set_contexts({ContextType::kPrivilegedExtension});
    api->set_dependencies({"permission:dep.permission"});
    FeatureProvider::GetAPIFeatures()->AddFeature("dep.api", std::move(api));
  }

  // Completes a manifest with a name and version so that tests state just what matters to them.
  // `{}` arrives as a null JSON value, which the first assignment turns into an object.
  static scoped_refptr<Extension> Make(nlohmann::json manifest) {
    manifest["name"] = "a";
    manifest["version"] = "1";
    std::string error;
    auto extension = Extension::Create("/x", mojom::ManifestLocation::kInternal, manifest,
                                       "abcdefghijklmnopabcdefghijklmnop", &error);
    EXPECT_TRUE(extension) << error;
    return extension;
  }
};

TEST_F(FeatureTest, ContextsAndMatches) {
  SimpleFeature feature;
  feature.set_name("f");
  feature.set_contexts({ContextType::kWebUi});
  EXPECT_TRUE(feature.set_matches({"chrome://settings/*"}));
  EXPECT_TRUE(
      feature.IsAvailableToContext(nullptr, ContextType::kWebUi, GURL("chrome://settings/x"))
          .is_available());
  const auto wrong_url =
      feature.IsAvailableToContext(nullptr, ContextType::kWebUi, GURL("chrome://history/"));
  EXPECT_EQ(wrong_url.result(), Feature::INVALID_URL);
  EXPECT_EQ(wrong_url.message(), "'f' is not allowed on chrome://history/.");
  // The URL would pass the pattern, so the refusal can come from the context rule alone.
  const auto wrong_context =
      feature.IsAvailableToContext(nullptr, ContextType::kWebPage, GURL("chrome://settings/"));
  EXPECT_EQ(wrong_context.result(), Feature::INVALID_CONTEXT);
  EXPECT_EQ(wrong_context.message(),
            "'f' is only allowed to run in internal pages, but this is a web page.");

  // The malformed pattern is dropped but the URL rule stays on, so even a valid URL in a feature
  // without other rules is refused.
  SimpleFeature bad;
  bad.set_name("bad");
  EXPECT_FALSE(bad.set_matches({"nonsense"}));
  EXPECT_FALSE(
      bad.IsAvailableToContext(nullptr, ContextType::kWebUi, GURL("chrome://x/")).is_available());
}

// The tests rely on the build's channel constant being STABLE. A requirement equal to it passes,
// and the second set_channel replaces the first.
TEST_F(FeatureTest, ChannelAboveStableIsUnavailable) {
  SimpleFeature feature;
  feature.set_name("f");
  feature.set_channel(version_info::Channel::STABLE);
  EXPECT_TRUE(feature.IsAvailableToManifest(Manifest::TYPE_EXTENSION).is_available());
  feature.set_channel(version_info::Channel::BETA);
  const auto result = feature.IsAvailableToManifest(Manifest::TYPE_EXTENSION);
  EXPECT_EQ(result.result(), Feature::UNSUPPORTED_CHANNEL);
  EXPECT_EQ(result.message(),
            "'f' requires beta channel or newer, but this is the stable channel.");
}

TEST_F(FeatureTest, PermissionDependencyNeedsTheGrantedPermission) {
  const GURL page("chrome-extension://abcdefghijklmnopabcdefghijklmnop/page.html");
  const auto with = Make({{"permissions", {"dep.permission"}}});
  const auto without = Make({});
  // The "app" entry gives this extension another type than TYPE_EXTENSION. "dep.api" sets no type
  // rule of its own, so the INVALID_TYPE expected below comes from its permission dependency,
  // although the manifest lists the permission.
  const auto hosted =
      Make({{"app", {{"urls", {"https://a/"}}}}, {"permissions", {"dep.permission"}}});
  EXPECT_TRUE(IsApiAvailable("dep.api", with.get(), ContextType::kPrivilegedExtension, page)
                  .is_available());
  // A member of the namespace falls back to the namespace's feature.
  EXPECT_TRUE(IsApiAvailable("dep.api.member", with.get(), ContextType::kPrivilegedExtension, page)
                  .is_available());
  EXPECT_EQ(
      IsApiAvailable("dep.api", without.get(), ContextType::kPrivilegedExtension, page).result(),
      Feature::NOT_PRESENT);
  EXPECT_EQ(
      IsApiAvailable("dep.api", hosted.get(), ContextType::kPrivilegedExtension, page).result(),
      Feature::INVALID_TYPE);
  // The context rule of "dep.api" refuses before the dependency is asked, so holding the
  // permission does not help.
  EXPECT_EQ(IsApiAvailable("dep.api", with.get(), ContextType::kContentScript, page).result(),
            Feature::INVALID_CONTEXT);
  // With a null extension the type rules are skipped and the context fits; the dependency then
  // refuses because there is no extension to hold the permission.
  EXPECT_EQ(IsApiAvailable("dep.api", nullptr, ContextType::kPrivilegedExtension, page).result(),
            Feature::NOT_PRESENT);
  EXPECT_EQ(
      IsApiAvailable("nothing.here", with.get(), ContextType::kPrivilegedExtension, page).result(),
      Feature::NOT_PRESENT);
}

// Both a well-formed reference to a missing feature and a reference without a prefix fail to
// resolve. One is asked through the manifest query and the other through the context query, as
// both end in CheckDependencies.
TEST_F(FeatureTest, UnknownDependencyMakesTheFeatureUnavailable) {
  SimpleFeature feature;
  feature.set_name("f");
  feature.set_dependencies({"permission:no.such.permission"});
  EXPECT_EQ(feature.IsAvailableToManifest(Manifest::TYPE_EXTENSION).result(), Feature::NOT_PRESENT);
  feature.set_dependencies({"no-prefix"});
  EXPECT_EQ(
      feature.IsAvailableToContext(nullptr, ContextType::kWebPage, GURL("https://a/")).result(),
      Feature::NOT_PRESENT);
}

// For the new tab page the first part refuses by context and the second accepts. The privileged
// context passes the first part even with an empty URL, as that part has no URL rule. For the
// history page the parts answer INVALID_CONTEXT and INVALID_URL, and the first of these is
// returned.
TEST_F(FeatureTest, ComplexFeatureIsAvailableWhereAnyPartIs) {
  auto first = std::make_unique<SimpleFeature>();
  first->set_name("c");
  first->set_contexts({ContextType::kPrivilegedExtension});
  auto second = std::make_unique<SimpleFeature>();
  second->set_name("c");
  second->set_contexts({ContextType::kWebUi});
  second->set_matches({"chrome://newtab/"});
  std::vector<std::unique_ptr<Feature>> parts;
  parts.push_back(std::move(first));
  parts.push_back(std::move(second));
  ComplexFeature feature(std::move(parts));

  EXPECT_TRUE(feature.IsAvailableToContext(nullptr, ContextType::kWebUi, GURL("chrome://newtab/"))
                  .is_available());
  EXPECT_TRUE(feature.IsAvailableToContext(nullptr, ContextType::kPrivilegedExtension, GURL())
                  .is_available());
  // Unavailable everywhere: the first part's answer.
  EXPECT_EQ(feature.IsAvailableToContext(nullptr, ContextType::kWebUi, GURL("chrome://history/"))
                .result(),
            Feature::INVALID_CONTEXT);
}

TEST(FeatureProviderTest, NamesAreUniqueAndDependenciesResolve) {
  // A local provider keeps these names out of the process-wide registries that the last lines
  // query.
  FeatureProvider provider;
  EXPECT_TRUE(provider.AddFeature("one", std::make_unique<SimpleFeature>()));
  EXPECT_FALSE(provider.AddFeature("one", std::make_unique<SimpleFeature>()));
  EXPECT_FALSE(provider.AddFeature("", std::make_unique<SimpleFeature>()));
  EXPECT_NE(provider.GetFeature("one"), nullptr);
  EXPECT_EQ(provider.GetFeature("two"), nullptr);
  EXPECT_EQ(FeatureProvider::GetByName("api"), FeatureProvider::GetAPIFeatures());
  EXPECT_EQ(FeatureProvider::GetByName("permission"), FeatureProvider::GetPermissionFeatures());
  EXPECT_EQ(FeatureProvider::GetByName("manifest"), nullptr);
  EXPECT_EQ(FeatureProvider::GetFeatureDependency("api:"), nullptr);
}

}  // namespace
}  // namespace extensions
