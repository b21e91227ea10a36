// Collects log lines in a test.
#ifndef PLATFORM_BASE_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
#define PLATFORM_BASE_SCOPED_LOG_CAPTURE_FOR_TESTING_H_

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/logging.h"

namespace logging {

// While it lives, verbose logging up to `verbose_level` is on and every log line is kept as
// (verbose level, text) instead of being printed. Lines may come from any thread.
class ScopedLogCaptureForTesting {
 public:
  explicit ScopedLogCaptureForTesting(int verbose_level = 1) {
    SetVerboseLevel(verbose_level);
    SetLogMessageHandler([this](LogSeverity, int level, const std::string& text) {
      std::lock_guard<std::mutex> hold(lock_);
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

  // The lines so far.
  std::vector<std::pair<int, std::string>> lines() const {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }

  // Whether some line's text contains `text`.
  bool Contains(const std::string& text) const {
    std::lock_guard<std::mutex> hold(lock_);
    for (const auto& line : lines_) {
      if (line.second.find(text) != std::string::npos)
        return true;
    }
    return false;
  }

 private:
  mutable std::mutex lock_;
  std::vector<std::pair<int, std::string>> lines_;
};

}  // namespace logging

#endif  // PLATFORM_BASE_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
