// Collects log lines in a test.
#ifndef PLATFORM_BASE_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
#define PLATFORM_BASE_SCOPED_LOG_CAPTURE_FOR_TESTING_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/base/logging.h"

namespace logging {

// While it lives, verbose level 1 is on and every log line is kept as (verbose level, text)
// instead of being printed.
class ScopedLogCaptureForTesting {
 public:
  ScopedLogCaptureForTesting() {
    SetVerboseLevel(1);
    SetLogMessageHandler([this](LogSeverity, int level, const std::string& text) {
      lines_.emplace_back(level, text);
      return true;
    });
  }
  ~ScopedLogCaptureForTesting() {
    SetLogMessageHandler(nullptr);
    SetVerboseLevel(0);
  }
  ScopedLogCaptureForTesting(const ScopedLogCaptureForTesting&) = delete;
  ScopedLogCaptureForTesting& operator=(const ScopedLogCaptureForTesting&) = delete;

  const std::vector<std::pair<int, std::string>>& lines() const { return lines_; }

 private:
  std::vector<std::pair<int, std::string>> lines_;
};

}  // namespace logging

#endif  // PLATFORM_BASE_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
