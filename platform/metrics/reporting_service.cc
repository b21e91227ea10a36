/*
 * Sends a log in up to kMaxAttempts tries through an uploader created on first need and then kept.
 * Until a valid upload address is answered, each SendLog asks for it again.
 */
#include "platform/metrics/reporting_service.h"

namespace metrics {

ReportingService::ReportingService(LogUploadRecorder* recorder) : recorder_(recorder) {}

ReportingService::~ReportingService() = default;

ReportingService::SendResult ReportingService::SendLog(const std::string& log) {
  if (!uploader_) {
    GURL url = GetUploadUrl();
    // With no address to send to, a failed attempt and its retries would only churn.
    if (!url.is_valid())
      return SendResult::kUploadsOff;
    uploader_ = std::make_unique<MetricsLogUploader>(std::move(url), GetInsecureUploadUrl(),
                                                     upload_mime_type(), recorder_);
  }
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    switch (uploader_->UploadLog(log, attempt)) {
      case UploadOutcome::kAccepted:
        return SendResult::kSent;
      // A rejection is an answer from the server, so it ends the tries at once.
      case UploadOutcome::kRejected:
        return SendResult::kFailed;
      case UploadOutcome::kNetworkError:
        // Leaves only the switch; the loop goes on to the next attempt, without a delay.
        break;
    }
  }
  return SendResult::kFailed;
}

}  // namespace metrics
