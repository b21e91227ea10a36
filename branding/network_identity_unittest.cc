/*
 * Compares the browser's identification texts with literal expectations, so that a changed blank,
 * letter case or field order fails. Tests whose texts contain the system version or architecture
 * first pin the kernel release or the translation state, which keeps the results independent of
 * the machine. Those overrides outlive a test unless cleared, so each such test resets them at its
 * end.
 */
#include "branding/network_identity.h"

#include <velmora/last_change.h>

#include <gtest/gtest.h>

#include "platform/mac/darwin/os_version.h"
#include "platform/mac/darwin/system_info.h"
#include "platform/prefs/pref_service.h"

namespace branding {
namespace {

// Taken from the build itself, because a literal would match one build only.
const std::string kLastChange = velmora::build::kLastChange;

TEST(NetworkIdentityTest, DeviceManagementAgentAndQuery) {
  EXPECT_EQ(DeviceManagementAgent(), "Velmora 129.0.6668.1(" + kLastChange + ")");
  // Kernel release 23.6.0 corresponds to system version 14.6.0, the text expected in "platform"
  // below.
  darwin::SetKernelReleaseForTesting("23.6.0");
  // The pairs that are the same for every job; they stand between "request" and the optional tail.
  const std::pair<std::string, std::string> common[] = {
      {"devicetype", "2"},
      {"apptype", "Chrome"},
      {"agent", "Velmora 129.0.6668.1(" + kLastChange + ")"},
      {"platform", "Mac OS X|x86_64|14.6.0"},
      {"deviceid", "client-1"},
  };
  // `tail` holds what a profile id or the critical flag adds, in the order it must appear.
  const struct {
    const char* name;
    policy::DMServerJobConfiguration job;
    std::vector<std::pair<std::string, std::string>> tail;
  } cases[] = {
      {"plain", {"policy", "client-1", std::nullopt, false}, {}},
      {"profile", {"register", "client-1", "profile-7", false}, {{"profileid", "profile-7"}}},
      {"critical", {"policy", "client-1", std::nullopt, true}, {{"critical", "true"}}},
      {"both", {"policy", "client-1", "p", true}, {{"profileid", "p"}, {"critical", "true"}}},
  };
  for (const auto& c : cases) {
    // Assembles the whole list, so the comparison also catches extra or reordered pairs: "plain"
    // must yield exactly six.
    std::vector<std::pair<std::string, std::string>> expected = {{"request", c.job.job_type_name}};
    expected.insert(expected.end(), std::begin(common), std::end(common));
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(DeviceManagementQueryParams(c.job), expected) << c.name;
  }
  // Passing nullopt removes the override, so later tests see the real kernel release again.
  darwin::SetKernelReleaseForTesting(std::nullopt);
}

TEST(NetworkIdentityTest, GcmCategoryWithAndWithoutAStoredValue) {
  // An empty stored value counts as none and is replaced; any other is kept, even one naming a
  // different product.
  const struct {
    const char* stored;  // null: nothing stored
    const char* expected;
  } cases[] = {
      {nullptr, "com.velmora.macosx"},
      {"", "com.velmora.macosx"},
      {"org.other.product", "org.other.product"},
  };
  for (const auto& c : cases) {
    // A new store for each case, since the call under test writes to it and the next case would
    // read that value.
    PrefService prefs;
    if (c.stored)
      prefs.SetString(kGcmProductCategoryForSubtypesPref, c.stored);
    EXPECT_EQ(GcmProductCategoryForSubtypes(&prefs), c.expected);
    // The answer is kept.
    EXPECT_EQ(prefs.GetString(kGcmProductCategoryForSubtypesPref), c.expected);
  }
}

TEST(NetworkIdentityTest, NetLogClientInfoInOrder) {
  darwin::SetKernelReleaseForTesting("23.6.0");
  // Only the architecture inside "os_type" may change between the two rounds.
  for (bool translated : {false, true}) {
    darwin::SetProcessTranslatedForTesting(translated);
    const nlohmann::ordered_json info = NetLogClientInfo("Velmora --flag", "");
    const nlohmann::ordered_json expected = {
        {"name", "Velmora"},
        {"version", "129.0.6668.1"},
        {"cl", kLastChange},
        {"version_mod", ""},
        {"official", "official"},
        {"os_type", translated ? "Mac OS X: 14.6.0 (arm64)" : "Mac OS X: 14.6.0 (x86_64)"},
        {"command_line", "Velmora --flag"},
    };
    // Comparing the serialized text makes the order of the keys part of the check.
    EXPECT_EQ(info.dump(), expected.dump());
  }
  darwin::SetProcessTranslatedForTesting(std::nullopt);
  darwin::SetKernelReleaseForTesting(std::nullopt);
}

TEST(NetworkIdentityTest, DeviceDiscoveryTexts) {
  // The whole request is compared, including the empty line that ends it.
  EXPECT_EQ(DialSearchRequest(),
            "M-SEARCH * HTTP/1.1\r\n"
            "HOST: 239.255.255.250:1900\r\n"
            "MAN: \"ssdp:discover\"\r\n"
            "MX: 1\r\n"
            "ST: urn:dial-multiscreen-org:service:dial:1\r\n"
            "USER-AGENT: Velmora/129.0.6668.1 Mac OS X\r\n"
            "\r\n");
  EXPECT_EQ(DialOriginHeader(DialRequestKind::kDeviceDescription), std::nullopt);
  // The remaining kinds share one value, with the major version alone and hyphens for the blanks.
  for (DialRequestKind kind :
       {DialRequestKind::kAppInfo, DialRequestKind::kLaunch, DialRequestKind::kStop}) {
    EXPECT_EQ(DialOriginHeader(kind), "package:Velmora.129.Mac-OS-X");
  }
}

TEST(NetworkIdentityTest, SyncVersionLine) {
  // The channel name is empty, so the line must end at the parenthesis with no trailing blank.
  EXPECT_EQ(SyncClientVersionLine(), "Velmora Mac OS X 129.0.6668.1 (" + kLastChange + ")");
}

}  // namespace
}  // namespace branding
