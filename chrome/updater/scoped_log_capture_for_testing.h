// Collects the log lines of the updater's code in a test.
#ifndef CHROME_UPDATER_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
#define CHROME_UPDATER_SCOPED_LOG_CAPTURE_FOR_TESTING_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/base/logging.h"

namespace updater {

// While it lives, verbose level 1 is on and every log line is kept as (verbose level, text)
// instead of being printed.
class ScopedLogCaptureForTesting {
 public:
  ScopedLogCaptureForTesting() {
    logging::SetVerboseLevel(1);
    logging::SetLogMessageHandler([this](logging::LogSeverity, int level, const std::string& text) {
      lines_.emplace_back(level, text);
      return true;
    });
  }
  ~ScopedLogCaptureForTesting() {
    logging::SetLogMessageHandler(nullptr);
    logging::SetVerboseLevel(0);
  }
  ScopedLogCaptureForTesting(const ScopedLogCaptureForTesting&) = delete;
  ScopedLogCaptureForTesting& operator=(const ScopedLogCaptureForTesting&) = delete;

  const std::vector<std::pair<int, std::string>>& lines() const { return lines_; }

 private:
  std::vector<std::pair<int, std::string>> lines_;
};

}  // namespace updater

#endif  // CHROME_UPDATER_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
