// The base of the platform's log reporting services (usage, structured and URL-keyed metrics): it
// creates its uploader from the addresses and content type the service answers.
#ifndef PLATFORM_METRICS_REPORTING_SERVICE_H_
#define PLATFORM_METRICS_REPORTING_SERVICE_H_

#include <memory>
#include <string>
#include <string_view>

#include "platform/metrics/metrics_log_uploader.h"
#include "platform/url/gurl.h"

namespace metrics {

class ReportingService {
 public:
  // Attempts per log before it is given up.
  static constexpr int kMaxAttempts = 3;

  enum class SendResult {
    kUploadsOff,  // no valid upload address: no uploader, nothing sent or retried
    kSent,
    kFailed,
  };

  // `recorder` must outlive the service.
  explicit ReportingService(LogUploadRecorder* recorder);
  virtual ~ReportingService();
  ReportingService(const ReportingService&) = delete;
  ReportingService& operator=(const ReportingService&) = delete;

  // Sends `log`, first creating the uploader when there is none yet; retries network errors.
  SendResult SendLog(const std::string& log);
  bool has_uploader() const { return uploader_ != nullptr; }

 private:
  // Asked when the uploader is created; in this slot order.
  virtual GURL GetUploadUrl() const = 0;
  virtual GURL GetInsecureUploadUrl() const = 0;
  virtual std::string_view upload_mime_type() const = 0;

  LogUploadRecorder* const recorder_;
  std::unique_ptr<MetricsLogUploader> uploader_;
};

// What the metrics service asks its client for.
class MetricsServiceClient {
 public:
  virtual ~MetricsServiceClient() = default;
  virtual GURL GetMetricsServerUrl() = 0;
  virtual GURL GetInsecureMetricsServerUrl() = 0;
};

}  // namespace metrics

#endif  // PLATFORM_METRICS_REPORTING_SERVICE_H_
