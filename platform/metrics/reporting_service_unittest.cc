/*
 * Drives SendLog through a service with fixed addresses and a recorder with a fixed answer, then
 * compares the recorded requests with the expected ones. One test covers upload addresses that are
 * not valid, the other the choice of address and number of attempts for each outcome.
 */
#include "platform/metrics/reporting_service.h"

#include <gtest/gtest.h>

namespace metrics {
namespace {

class FixedService : public ReportingService {
 public:
  FixedService(LogUploadRecorder* recorder, const char* url, const char* insecure_url)
      : ReportingService(recorder), url_(url), insecure_url_(insecure_url) {}
  // Counts questions for the upload address; mutable because the overridden getter is const.
  mutable int url_calls = 0;

 private:
  GURL GetUploadUrl() const override {
    ++url_calls;
    return GURL(url_);
  }
  GURL GetInsecureUploadUrl() const override { return GURL(insecure_url_); }
  std::string_view upload_mime_type() const override { return "application/test"; }

  const char* url_;
  const char* insecure_url_;
};

TEST(ReportingServiceTest, NoValidAddressMeansNoUploaderAndNoRequest) {
  // An empty address and an unparsable one must both turn uploads off, even though the insecure
  // address is valid.
  for (const char* url : {"", "not a url"}) {
    RecordingUploadRecorder recorder;
    FixedService service(&recorder, url, "http://insecure.test/");
    EXPECT_EQ(service.SendLog("log"), ReportingService::SendResult::kUploadsOff);
    // The second call shows that the first left no uploader behind.
    EXPECT_EQ(service.SendLog("log"), ReportingService::SendResult::kUploadsOff);
    EXPECT_FALSE(service.has_uploader());
    EXPECT_TRUE(recorder.requests().empty());
  }
}

TEST(ReportingServiceTest, AddressesAreAskedOnceAndRetriesFollowTheFallbackRule) {
  struct Case {
    const char* name;
    const char* url;
    const char* insecure_url;
    UploadOutcome answer;
    // The addresses of one SendLog in order of attempt, so the length is also the expected number
    // of attempts.
    std::vector<std::string> expected_urls;
    ReportingService::SendResult result;
  } cases[] = {
      {"accepted",
       "https://m.test/u",
       "http://i.test/u",
       UploadOutcome::kAccepted,
       {"https://m.test/u"},
       ReportingService::SendResult::kSent},
      {"rejected is not retried",
       "https://m.test/u",
       "http://i.test/u",
       UploadOutcome::kRejected,
       {"https://m.test/u"},
       ReportingService::SendResult::kFailed},
      {"network error over https",
       "https://m.test/u",
       "http://i.test/u",
       UploadOutcome::kNetworkError,
       {"https://m.test/u", "http://i.test/u", "https://m.test/u"},
       ReportingService::SendResult::kFailed},
      {"no fallback address",
       "https://m.test/u",
       "",
       UploadOutcome::kNetworkError,
       {"https://m.test/u", "https://m.test/u", "https://m.test/u"},
       ReportingService::SendResult::kFailed},
      {"network error over http",
       "http://m.test/u",
       "http://i.test/u",
       UploadOutcome::kNetworkError,
       {"http://m.test/u", "http://m.test/u", "http://m.test/u"},
       ReportingService::SendResult::kFailed},
  };
  // Each case gets a fresh recorder and service, so no request or remembered network error carries
  // over from the case before.
  for (const Case& c : cases) {
    RecordingUploadRecorder recorder(c.answer);
    FixedService service(&recorder, c.url, c.insecure_url);
    EXPECT_EQ(service.SendLog("body"), c.result) << c.name;
    // A second log through the same service must reuse the uploader, which the single address
    // question below confirms.
    EXPECT_EQ(service.SendLog("body"), c.result) << c.name;
    EXPECT_EQ(service.url_calls, 1) << c.name;
    std::vector<std::string> urls;
    // Only the first log's requests are compared one by one; the second log's are covered by the
    // total count.
    for (size_t i = 0; i < c.expected_urls.size(); ++i) {
      const LogUploadRequest& request = recorder.requests()[i];
      urls.push_back(request.url.spec());
      // Attempts count from 1 while the index starts at 0.
      EXPECT_EQ(request.attempt, static_cast<int>(i) + 1);
      EXPECT_EQ(request.secure, request.url.SchemeIs("https"));
      EXPECT_EQ(request.mime_type, "application/test");
      EXPECT_EQ(request.log, "body");
    }
    EXPECT_EQ(urls, c.expected_urls) << c.name;
    // Two logs were sent: a case with three expected addresses must leave six requests, an
    // accepted one two.
    EXPECT_EQ(recorder.requests().size(), 2 * c.expected_urls.size()) << c.name;
  }
}

}  // namespace
}  // namespace metrics
