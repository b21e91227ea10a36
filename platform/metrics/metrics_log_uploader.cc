/*
 * Builds a request for each attempt, lets the recorder answer it and remembers whether it ended in
 * a network error over https. That memory decides where the next attempt goes.
 */
#include "platform/metrics/metrics_log_uploader.h"

namespace metrics {

UploadOutcome RecordingUploadRecorder::Record(const LogUploadRequest& request) {
  requests_.push_back(request);
  return answer_;
}

MetricsLogUploader::MetricsLogUploader(GURL server_url,
                                       GURL insecure_server_url,
                                       std::string_view mime_type,
                                       LogUploadRecorder* recorder)
    : server_url_(std::move(server_url)),
      insecure_server_url_(std::move(insecure_server_url)),
      mime_type_(mime_type),
      recorder_(recorder) {}

UploadOutcome MetricsLogUploader::UploadLog(const std::string& log, int attempt) {
  // The attempt check keeps a failure left over from the previous log from diverting a new log's
  // first attempt.
  const bool use_insecure =
      attempt > 1 && last_network_error_was_secure_ && !insecure_server_url_.is_empty();
  LogUploadRequest request;
  request.url = use_insecure ? insecure_server_url_ : server_url_;
  request.mime_type = mime_type_;
  request.log = log;
  request.secure = request.url.SchemeIs("https");
  request.attempt = attempt;
  const UploadOutcome outcome = recorder_->Record(request);
  // A failed insecure attempt clears the flag, so three network errors go https, http, https.
  last_network_error_was_secure_ = outcome == UploadOutcome::kNetworkError && request.secure;
  return outcome;
}

}  // namespace metrics
