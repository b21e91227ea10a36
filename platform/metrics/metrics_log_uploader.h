// The uploader of usage-metrics logs. This stand-in opens no connection: it hands each request to a
// recorder, which keeps it and answers in the server's place.
#ifndef PLATFORM_METRICS_METRICS_LOG_UPLOADER_H_
#define PLATFORM_METRICS_METRICS_LOG_UPLOADER_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/url/gurl.h"

namespace metrics {

// One attempt to send a log, as it would go on the network.
struct LogUploadRequest {
  GURL url;
  std::string mime_type;
  std::string log;
  // Over https; otherwise the log takes the platform's path for non-secure uploads.
  bool secure = false;
  int attempt = 1;
};

enum class UploadOutcome { kAccepted, kNetworkError, kRejected };

class LogUploadRecorder {
 public:
  virtual ~LogUploadRecorder() = default;
  virtual UploadOutcome Record(const LogUploadRequest& request) = 0;
};

// Keeps every request and gives each the same answer; by default a network error, as no server is
// reachable from here.
class RecordingUploadRecorder : public LogUploadRecorder {
 public:
  explicit RecordingUploadRecorder(UploadOutcome answer = UploadOutcome::kNetworkError)
      : answer_(answer) {}
  UploadOutcome Record(const LogUploadRequest& request) override;
  const std::vector<LogUploadRequest>& requests() const { return requests_; }

 private:
  UploadOutcome answer_;
  std::vector<LogUploadRequest> requests_;
};

class MetricsLogUploader {
 public:
  // `recorder` must outlive the uploader.
  MetricsLogUploader(GURL server_url,
                     GURL insecure_server_url,
                     std::string_view mime_type,
                     LogUploadRecorder* recorder);

  // One attempt to send `log`; `attempt` counts from 1 for each log. A retry goes to the insecure
  // address instead only after a network error over https, and only when that address is not empty.
  UploadOutcome UploadLog(const std::string& log, int attempt);

 private:
  const GURL server_url_;
  const GURL insecure_server_url_;
  const std::string mime_type_;
  LogUploadRecorder* const recorder_;
  bool last_network_error_was_secure_ = false;
};

}  // namespace metrics

#endif  // PLATFORM_METRICS_METRICS_LOG_UPLOADER_H_
