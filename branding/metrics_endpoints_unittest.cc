/*
 * Checks where metrics logs are sent for a given command line and, for URL-keyed metrics, a
 * field-trial parameter. Each case rebuilds the process-wide command line with StartWith, then
 * either reads the address functions directly or sends a log through the reporting services and
 * looks at the requests their recorders kept. The switches must be in place before an address is
 * read or a service is built, because both depend on that shared state.
 */
#include "branding/metrics_endpoints.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/base/command_line.h"
#include "platform/base/field_trial_params.h"
#include "platform/metrics/metrics_switches.h"

namespace branding {
namespace {

class MetricsEndpointsTest : public testing::Test {
 protected:
  // The command line belongs to the whole process, so the last case's switches would otherwise
  // still be set when the next test starts.
  void TearDown() override { base::CommandLine::ResetForTesting(); }

  // Replaces the command line with a program name followed by `switches`. The list is taken by
  // value because the name is inserted into it.
  static void StartWith(std::vector<std::string> switches) {
    base::CommandLine::ResetForTesting();
    // The first argument is the program name, so one switch makes an argc of 2. The insertion has
    // to precede the loop below: it moves the strings and would leave collected pointers dangling.
    switches.insert(switches.begin(), "Velmora");
    std::vector<const char*> argv;
    for (const std::string& arg : switches)
      argv.push_back(arg.c_str());
    base::CommandLine::Init(static_cast<int>(argv.size()), argv.data());
  }
};

TEST_F(MetricsEndpointsTest, UmaValuesComeOnlyFromTheirSwitches) {
  // An empty string stands for an empty address, which an absent switch and a switch with an empty
  // value both give.
  const struct {
    std::vector<std::string> switches;
    const char* server;
    const char* insecure;
  } cases[] = {
      {{}, "", ""},
      {{"--uma-server-url=https://uma.test/upload"}, "https://uma.test/upload", ""},
      {{"--uma-insecure-server-url=http://uma.test/i"}, "", "http://uma.test/i"},
      {{"--uma-server-url="}, "", ""},
      {{"--uma-server-url=https://a.test/", "--uma-insecure-server-url=http://b.test/"},
       "https://a.test/",
       "http://b.test/"},
      // Names are compared exactly.
      {{"--UMA-server-url=https://a.test/", "--uma-server-url-x=https://b.test/"}, "", ""},
  };
  for (const auto& c : cases) {
    StartWith(c.switches);
    EXPECT_EQ(MetricsServerUrl().spec(), c.server);
    EXPECT_EQ(InsecureMetricsServerUrl().spec(), c.insecure);
    VelmoraMetricsServiceClient client;
    // The service client has to agree with the free functions in every case, including those with
    // no address.
    EXPECT_EQ(client.GetMetricsServerUrl(), MetricsServerUrl());
    EXPECT_EQ(client.GetInsecureMetricsServerUrl(), InsecureMetricsServerUrl());
    // No switch affects the MIME types, which stay empty throughout.
    EXPECT_EQ(MetricsUploadMimeType(), "");
    EXPECT_EQ(UkmUploadMimeType(), "");
  }
}

TEST_F(MetricsEndpointsTest, UkmTakesTheSwitchThenTheTrialParameter) {
  // In `switch_value` and `param`, nullopt leaves the setting out, while "" supplies it with an
  // empty value. The difference matters in "empty switch wins": the switch is present, so its
  // empty value is taken and the parameter is not consulted.
  const struct {
    const char* name;
    std::optional<std::string> switch_value;
    std::optional<std::string> param;
    bool feature_on;
    const char* expected;
  } cases[] = {
      {"nothing", std::nullopt, std::nullopt, true, ""},
      {"switch", "https://ukm.test/s", std::nullopt, true, "https://ukm.test/s"},
      {"parameter", std::nullopt, "https://ukm.test/p", true, "https://ukm.test/p"},
      {"switch first", "https://ukm.test/s", "https://ukm.test/p", true, "https://ukm.test/s"},
      {"empty switch wins", "", "https://ukm.test/p", true, ""},
      {"empty parameter", std::nullopt, "", true, ""},
      {"feature off", std::nullopt, "https://ukm.test/p", false, ""},
  };
  for (const auto& c : cases) {
    StartWith(c.switch_value ? std::vector<std::string>{"--ukm-server-url=" + *c.switch_value}
                             : std::vector<std::string>{});
    // Optional, so that rows without a parameter install no override at all. Declared in the loop
    // body, it lasts until the address has been read and is gone before the next case.
    std::optional<base::ScopedFieldTrialParamsForTesting> params;
    if (c.param)
      params.emplace(ukm::kUkmFeature, std::map<std::string, std::string>{{"ServerUrl", *c.param}});
    // With the feature off, a parameter that is set must not be used, as the last row shows.
    base::ScopedFeatureOverrideForTesting feature(ukm::kUkmFeature, c.feature_on);
    EXPECT_EQ(UkmServerUrl().spec(), c.expected) << c.name;
  }
}

// What each service hands its uploader, seen where the log would go.
TEST_F(MetricsEndpointsTest, ServicesSendOnlyWhereASwitchPoints) {
  const std::string kLog = "compressed log";
  // The "insecure alone" row expects no request from anyone: the insecure address does not enable
  // sending without the main one.
  const struct {
    const char* name;
    std::vector<std::string> switches;
    const char* uma_url;  // null: usage and structured metrics send nothing
    const char* ukm_url;  // null: URL-keyed metrics send nothing
  } cases[] = {
      {"defaults", {}, nullptr, nullptr},
      {"uma", {"--uma-server-url=https://uma.test/u"}, "https://uma.test/u", nullptr},
      {"insecure alone", {"--uma-insecure-server-url=http://uma.test/i"}, nullptr, nullptr},
      {"ukm", {"--ukm-server-url=https://ukm.test/k"}, nullptr, "https://ukm.test/k"},
  };
  for (const auto& c : cases) {
    StartWith(c.switches);
    // Declared before the services, which hold pointers to them, so the recorders are destroyed
    // last.
    metrics::RecordingUploadRecorder uma(metrics::UploadOutcome::kAccepted),
        structured(metrics::UploadOutcome::kAccepted), ukm(metrics::UploadOutcome::kAccepted);
    MetricsReportingService uma_service(&uma);
    StructuredMetricsReportingService structured_service(&structured);
    UkmReportingService ukm_service(&ukm);
    uma_service.SendLog(kLog);
    structured_service.SendLog(kLog);
    ukm_service.SendLog(kLog);
    // Structured metrics go to the usage-metrics address, hence `uma_url` is paired with two
    // recorders.
    for (auto [recorder, url] : {std::pair{&uma, c.uma_url}, std::pair{&structured, c.uma_url},
                                 std::pair{&ukm, c.ukm_url}}) {
      if (!url) {
        EXPECT_TRUE(recorder->requests().empty()) << c.name;
        continue;
      }
      // Stops the test here on a wrong count, since the first request is read next.
      ASSERT_EQ(recorder->requests().size(), 1u) << c.name;
      EXPECT_EQ(recorder->requests()[0].url.spec(), url) << c.name;
      EXPECT_EQ(recorder->requests()[0].mime_type, "") << c.name;
      EXPECT_EQ(recorder->requests()[0].log, kLog) << c.name;
    }
    // Without an address there is no uploader, even after SendLog has been called.
    EXPECT_EQ(uma_service.has_uploader(), c.uma_url != nullptr) << c.name;
    EXPECT_EQ(ukm_service.has_uploader(), c.ukm_url != nullptr) << c.name;
  }
}

// URL-keyed metrics have no fallback address, whatever the usage-metrics switches say.
TEST_F(MetricsEndpointsTest, UkmRetriesStayOnItsAddress) {
  // The insecure usage address is set so that a retry straying to it would show up among the
  // requests.
  StartWith({"--ukm-server-url=https://ukm.test/k", "--uma-insecure-server-url=http://uma.test/i"});
  metrics::RecordingUploadRecorder recorder(metrics::UploadOutcome::kNetworkError);
  UkmReportingService service(&recorder);
  EXPECT_EQ(service.SendLog("log"), metrics::ReportingService::SendResult::kFailed);
  // The recorder reports a network error for each upload, so the service gives up after three
  // requests: the first attempt and two retries.
  ASSERT_EQ(recorder.requests().size(), 3u);
  for (const metrics::LogUploadRequest& request : recorder.requests())
    EXPECT_EQ(request.url.spec(), "https://ukm.test/k");
}

}  // namespace
}  // namespace branding
