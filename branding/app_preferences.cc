/*
 * Reads and writes the browser's values in the preference domain named by BaseBundleIdentifier()
 * and builds the policy provider for that same domain. A forced value flows from the preferences
 * into the caller's path, while the app bundle path flows the other way, into a preference. Both
 * provider functions share one helper, so a headless and a normal browser get the same managed
 * provider.
 */
#include "branding/app_preferences.h"

#include <memory>
#include <optional>
#include <string>

#include "branding/bundle_identity.h"
#include "branding/derived_names.h"
#include "platform/mac/foundation/preferences.h"
#include "platform/policy/policy_path_parser.h"

namespace branding {
namespace {

std::unique_ptr<policy::ConfigurationPolicyProvider> ManagedPreferencesProvider() {
  return std::make_unique<policy::AsyncPolicyProvider>(
      std::make_unique<policy::PolicyLoaderMac>(BaseBundleIdentifier(), ManagedPolicyFilePath()));
}

}  // namespace

void ForcedUserDataDir(std::filesystem::path* user_data_dir) {
  const char* domain = BaseBundleIdentifier();
  foundation::PropertyList value = foundation::CFPreferencesCopyAppValue(kUserDataDirKey, domain);
  std::optional<std::string> text = foundation::StringValue(value);
  // The lookup alone is not enough, since it also returns a value the user set; only a forced one
  // may replace the switch.
  if (!text || !foundation::CFPreferencesAppValueIsForced(kUserDataDirKey, domain))
    return;
  *user_data_dir = policy::path_parser::ExpandPathVariables(*text);
}

void RecordLastRunAppBundlePath() {
  std::filesystem::path app = VersionedFrameworkPath();
  if (app.empty())
    return;
  // From X.app/Contents/Frameworks/N.framework/Versions/V the five steps drop V, Versions,
  // N.framework, Frameworks and Contents, leaving X.app.
  for (int i = 0; i < 5; ++i)
    app = app.parent_path();
  foundation::PropertyList value = foundation::MakeString(app.string());
  foundation::CFPreferencesSetAppValue(kLastRunAppBundlePathKey, value.get(),
                                       BaseBundleIdentifier());
}

void CreateManagedPreferencesProvider(policy::PolicyConnector* connector) {
  connector->AddPolicyProvider(ManagedPreferencesProvider());
  policy::AddOtherBrowserPolicyProviders(connector);
}

void CreateHeadlessManagedPreferencesProvider(policy::PolicyConnector* connector) {
  connector->AddPolicyProvider(ManagedPreferencesProvider());
}

}  // namespace branding
