/*
 * Checks the user-agent builders against complete expected strings, then the tablet toggle against
 * a tab's state. The table tests combine policy state, features, parameters, kernel release and
 * command line, and compare whole strings so that a changed blank or separator also fails. The
 * command line and the kernel release are process-wide, so the fixture resets them after each
 * test.
 */
#include "branding/user_agent.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/command_line.h"
#include "platform/base/field_trial_params.h"
#include "platform/mac/darwin/system_info.h"

namespace branding {
namespace {

// The fixed parts are spelled out here instead of being taken from kUserAgentFormat; a check built
// from that constant would follow any accidental change to it.
constexpr char kPrefix[] = "Mozilla/5.0 (";
constexpr char kMiddle[] = ") AppleWebKit/537.36 (KHTML, like Gecko) ";
constexpr char kSuffix[] = " Velmora Safari/537.36 ";

std::string Expected(const char* platform, const char* token) {
  return std::string(kPrefix) + platform + kMiddle + token + kSuffix;
}

class UserAgentTest : public testing::Test {
 protected:
  // Both values outlive a test object, so a later test would otherwise inherit this one's switches
  // or system version.
  void TearDown() override {
    base::CommandLine::ResetForTesting();
    darwin::SetKernelReleaseForTesting(std::nullopt);
  }
};

// Each row sets the whole environment of GetUserAgent, including the values it leaves at their
// defaults, so the rows do not depend on their order.
TEST_F(UserAgentTest, BrowserUserAgentByteForByte) {
  using State = UserAgentReductionState;
  constexpr char kMac[] = "Macintosh; Intel Mac OS X 10_15_7";
  // What BuildUserAgent reports for kernel release 19.6.0. The unified platform text says 10_15_7
  // there, so rows with this release show which of the two builders ran; on a macOS after 10 both
  // give the same text.
  constexpr char kCatalina[] = "Macintosh; Intel Mac OS X 10_15_6";
  const struct {
    const char* name;
    // The policy state handed to GetUserAgent; the forced states must win over
    // minor_version_feature, as in the row that forces reduction on while the feature is off.
    State state;
    bool minor_version_feature;
    bool platform_feature;
    // Parameters of the minor-version feature; an empty map makes the build number fall back to
    // "0".
    std::map<std::string, std::string> minor_version_params;
    // Parameters of the platform feature; an empty map leaves "all_except_legacy_windows_platform"
    // at its default of true.
    std::map<std::string, std::string> platform_params;
    const char* kernel_release;  // null: the default, a macOS after 10
    bool headless;
    std::string expected;
  } cases[] = {
      {"defaults",
       State::kDefault,
       true,
       true,
       {},
       {},
       nullptr,
       false,
       Expected(kMac, "Chrome/129.0.0.0")},
      {"forced off",
       State::kForceDisabled,
       true,
       true,
       {},
       {},
       nullptr,
       false,
       Expected(kMac, "Chrome/129.0.6668.1")},
      {"forced off on 10.15.6",
       State::kForceDisabled,
       true,
       true,
       {},
       {},
       "19.6.0",
       false,
       Expected(kCatalina, "Chrome/129.0.6668.1")},
      {"feature off",
       State::kDefault,
       false,
       true,
       {},
       {},
       "19.6.0",
       false,
       Expected(kCatalina, "Chrome/129.0.6668.1")},
      {"forced on over the feature",
       State::kForceEnabled,
       false,
       true,
       {},
       {},
       "19.6.0",
       false,
       Expected(kMac, "Chrome/129.0.0.0")},
      {"build version",
       State::kDefault,
       true,
       true,
       {{"build_version", "4321"}},
       {},
       nullptr,
       false,
       Expected(kMac, "Chrome/129.0.4321.0")},
      {"platform feature off",
       State::kDefault,
       true,
       false,
       {},
       {},
       "19.6.0",
       false,
       Expected(kCatalina, "Chrome/129.0.0.0")},
      {"legacy windows parameter",
       State::kDefault,
       true,
       true,
       {},
       {{"all_except_legacy_windows_platform", "false"}},
       "19.6.0",
       false,
       Expected(kCatalina, "Chrome/129.0.0.0")},
      {"headless",
       State::kDefault,
       true,
       true,
       {},
       {},
       nullptr,
       true,
       Expected(kMac, "HeadlessChrome/129.0.0.0")},
      {"headless forced off",
       State::kForceDisabled,
       true,
       true,
       {},
       {},
       nullptr,
       true,
       Expected(kMac, "HeadlessChrome/129.0.6668.1")},
  };
  for (const auto& c : cases) {
    // Drops the previous row's command line, so a "--headless" from one row cannot reach the next.
    base::CommandLine::ResetForTesting();
    std::vector<const char*> argv = {"Velmora"};
    if (c.headless)
      argv.push_back("--headless");
    base::CommandLine::Init(static_cast<int>(argv.size()), argv.data());
    // A row without a kernel release passes nullopt, which also removes the release set by the row
    // before.
    darwin::SetKernelReleaseForTesting(
        c.kernel_release ? std::optional<std::string>(c.kernel_release) : std::nullopt);
    // The four overrides below are scoped to one pass of the loop and have ended before the next
    // row makes its own.
    base::ScopedFeatureOverrideForTesting minor(kReduceUserAgentMinorVersion,
                                                c.minor_version_feature);
    base::ScopedFeatureOverrideForTesting platform(kReduceUserAgentPlatformOsCpu,
                                                   c.platform_feature);
    base::ScopedFieldTrialParamsForTesting minor_params(kReduceUserAgentMinorVersion,
                                                        c.minor_version_params);
    base::ScopedFieldTrialParamsForTesting platform_params(kReduceUserAgentPlatformOsCpu,
                                                           c.platform_params);
    // The row's name is printed on failure, since the expected strings of several rows are
    // identical.
    EXPECT_EQ(GetUserAgent(c.state), c.expected) << c.name;
  }
}

// Covers the builders that GetUserAgent does not reach or reaches in one form only. The features
// keep their defaults here, so the tablet token is the reduced one, while the headless user agent
// still carries the full version.
TEST_F(UserAgentTest, OtherUsersOfTheFormats) {
  // Has to come before the table, whose initialisers already call the builders. With the program
  // name alone there is no "headless" switch, so the tablet token gets no prefix.
  base::CommandLine::Init(1, std::vector<const char*>{"Velmora"}.data());
  const struct {
    const char* name;
    std::string user_agent;
    // An empty major version is put in as it is, so the prefetch row without a delegate expects
    // "Chrome/.0.0.0".
    std::string expected;
  } cases[] = {
      {"headless default", HeadlessUserAgent(),
       Expected("Macintosh; Intel Mac OS X 10_15_7", "HeadlessChrome/129.0.6668.1")},
      {"prefetch", PrefetchUserAgent("129"),
       Expected("Macintosh; Intel Mac OS X 10_15_7", "Chrome/129.0.0.0")},
      {"prefetch without delegate", PrefetchUserAgent(""),
       Expected("Macintosh; Intel Mac OS X 10_15_7", "Chrome/.0.0.0")},
      {"reduced mobile", BuildReducedUserAgent(true, "130"),
       Expected("Macintosh; Intel Mac OS X 10_15_7", "Chrome/130.0.0.0")},
      {"tablet", TabletUserAgent(),
       Expected("Linux; Android 9; Chrome tablet", "Chrome/129.0.0.0 Mobile")},
      {"unified", BuildUnifiedPlatformUserAgent("X/1"),
       Expected("Macintosh; Intel Mac OS X 10_15_7", "X/1")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.user_agent, c.expected) << c.name;
    // Exactly one trailing blank.
    EXPECT_TRUE(c.user_agent.ends_with("Safari/537.36 ") && !c.user_agent.ends_with("  "))
        << c.name;
  }
}

// Runs the toggle once from each starting state, on separate tabs, so neither half depends on what
// the other left behind.
TEST_F(UserAgentTest, RequestTabletSiteTogglesTheOverride) {
  content::TabUserAgent tab;
  ToggleRequestTabletSite(&tab);
  EXPECT_TRUE(tab.entry_overrides_user_agent);
  EXPECT_EQ(tab.user_agent_override.ua_string_override, TabletUserAgent());
  // Asserts instead of expecting, because the next checks dereference the optional.
  ASSERT_TRUE(tab.user_agent_override.ua_metadata_override.has_value());
  EXPECT_EQ(tab.user_agent_override.ua_metadata_override->platform, "Android");
  EXPECT_EQ(tab.user_agent_override.ua_metadata_override->form_factors,
            std::vector<std::string>{"Tablet"});

  // An entry that already overrides only has that turned off.
  content::TabUserAgent overridden;
  // A string the toggle would not produce itself, so the later comparison shows whether the stored
  // override was overwritten.
  overridden.user_agent_override.ua_string_override = "Custom/1";
  overridden.entry_overrides_user_agent = true;
  ToggleRequestTabletSite(&overridden);
  EXPECT_FALSE(overridden.entry_overrides_user_agent);
  EXPECT_EQ(overridden.user_agent_override.ua_string_override, "Custom/1");
  // The metadata was unset before the call; finding it still unset shows that the tablet branch
  // did not run.
  EXPECT_FALSE(overridden.user_agent_override.ua_metadata_override.has_value());
}

}  // namespace
}  // namespace branding
