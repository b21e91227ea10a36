/*
 * Composes the browser's user agents from a platform text and a product token put into a
 * printf-style format. GetProductToken chooses between the reduced and the full version, and
 * GetUserAgent uses the same reduction test to choose the platform text before Format joins the
 * two. Policy, features, parameters and the command line are read anew on each call, so a result
 * reflects the state at that moment.
 */
#include "branding/user_agent.h"

#include <cstdio>

#include "branding/product_identity.h"
#include "platform/base/command_line.h"
#include "platform/base/field_trial_params.h"
#include "platform/mac/darwin/os_version.h"

namespace branding {
namespace {

constexpr char kHeadlessSwitch[] = "headless";

// Measures with a null buffer first, then prints into a string of exactly that length. The views
// are copied because %s needs a terminating null, which a string_view does not promise. The format
// must take exactly two strings.
std::string Format(const char* format, std::string_view first, std::string_view second) {
  const std::string a(first), b(second);
  const int length = std::snprintf(nullptr, 0, format, a.c_str(), b.c_str());
  // The second snprintf is given size() + 1 so that its terminating null lands on the string's own
  // terminator and the last character is not cut off.
  std::string text(static_cast<size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, a.c_str(), b.c_str());
  return text;
}

// The policy outranks the feature: either forced state decides alone, and kDefault leaves the
// decision to the feature.
bool ReductionApplies(UserAgentReductionState state) {
  return state != UserAgentReductionState::kForceDisabled &&
         (state == UserAgentReductionState::kForceEnabled ||
          base::FeatureList::IsEnabled(kReduceUserAgentMinorVersion));
}

bool IsHeadless() {
  const base::CommandLine* command_line = base::CommandLine::ForCurrentProcess();
  return command_line && command_line->HasSwitch(kHeadlessSwitch);
}

}  // namespace

const base::Feature kReduceUserAgentMinorVersion{"ReduceUserAgentMinorVersion",
                                                 base::FEATURE_ENABLED_BY_DEFAULT};
const base::Feature kReduceUserAgentPlatformOsCpu{"ReduceUserAgentPlatformOsCpu",
                                                  base::FEATURE_ENABLED_BY_DEFAULT};

std::string BuildUserAgent(std::string_view product) {
  darwin::OperatingSystemVersion version = darwin::OperatingSystemVersionNumbers();
  // Versions after 10 are reported as 10.15.7, so 14.5.0 gives 10_15_7, while 10.15.6 keeps its
  // own numbers and gives 10_15_6.
  if (version.major > 10)
    version = {10, 15, 7};
  char os_cpu[64];
  std::snprintf(os_cpu, sizeof(os_cpu), "%s Mac OS X %d_%d_%d", "Intel", version.major,
                version.minor, version.bugfix);
  return Format(kUserAgentFormat, std::string("Macintosh; ") + os_cpu, product);
}

std::string BuildUnifiedPlatformUserAgent(std::string_view product) {
  return Format(kUserAgentFormat, kUnifiedPlatform, product);
}

std::string BuildReducedUserAgent(bool /*mobile*/, std::string_view major_version) {
  return Format(kReducedUserAgentFormat, kUnifiedPlatform, major_version);
}

std::string GetProductToken(UserAgentReductionState state) {
  std::string token;
  if (ReductionApplies(state)) {
    std::string build =
        base::GetFieldTrialParamValueByFeature(kReduceUserAgentMinorVersion, "build_version");
    // An unset parameter arrives as an empty string; without this default the token would have two
    // dots in a row. With "4321" the third number becomes 4321.
    if (build.empty())
      build = "0";
    token = "Chrome/" + std::to_string(kMajorVersion) + ".0." + build + ".0";
  } else {
    token = std::string("Chrome/") + kVersion;
  }
  return IsHeadless() ? "Headless" + token : token;
}

std::string GetUserAgent(UserAgentReductionState state) {
  const std::string token = GetProductToken(state);
  // The platform feature counts only while version reduction applies, so a policy of
  // kForceDisabled also brings back the system's version in the platform text.
  if (ReductionApplies(state) && base::FeatureList::IsEnabled(kReduceUserAgentPlatformOsCpu) &&
      base::GetFieldTrialParamByFeatureAsBool(kReduceUserAgentPlatformOsCpu,
                                              "all_except_legacy_windows_platform", true)) {
    return BuildUnifiedPlatformUserAgent(token);
  }
  return BuildUserAgent(token);
}

std::string HeadlessUserAgent() {
  return BuildUserAgent(std::string("HeadlessChrome/") + kVersion);
}

std::string PrefetchUserAgent(std::string_view delegate_major_version) {
  return BuildReducedUserAgent(/*mobile=*/false, delegate_major_version);
}

std::string TabletUserAgent() {
  return Format(kUserAgentFormat, kTabletPlatform,
                GetProductToken(UserAgentReductionState::kDefault) + " Mobile");
}

void ToggleRequestTabletSite(content::TabUserAgent* tab) {
  // Switching off clears the flag alone; the stored override string and metadata stay in the tab.
  if (tab->entry_overrides_user_agent) {
    tab->entry_overrides_user_agent = false;
    return;
  }
  content::UserAgentMetadata metadata;
  metadata.platform = "Android";
  metadata.form_factors = {"Tablet"};
  tab->user_agent_override = {TabletUserAgent(), std::move(metadata)};
  tab->entry_overrides_user_agent = true;
}

}  // namespace branding
