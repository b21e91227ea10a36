// Collects log lines from any thread in a test, with verbose level 1 on, instead of printing them.
#ifndef BRANDING_UPDATER_SCOPED_LOG_LINES_FOR_TESTING_H_
#define BRANDING_UPDATER_SCOPED_LOG_LINES_FOR_TESTING_H_

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/logging.h"

namespace browser_updater {

// The log handler and verbose level are global and are reset, not restored, at the end. Use one
// object at a time.
class ScopedLogLinesForTesting {
 public:
  ScopedLogLinesForTesting() {
    logging::SetVerboseLevel(1);
    // The handler holds a pointer to this object, which is why copying is disabled. It may be
    // called from any thread, hence the lock.
    logging::SetLogMessageHandler([this](logging::LogSeverity, int, const std::string& text) {
      std::lock_guard<std::mutex> hold(lock_);
      lines_.push_back(text);
      return true;
    });
  }
  ~ScopedLogLinesForTesting() {
    logging::SetLogMessageHandler(nullptr);
    logging::SetVerboseLevel(0);
  }
  ScopedLogLinesForTesting(const ScopedLogLinesForTesting&) = delete;
  ScopedLogLinesForTesting& operator=(const ScopedLogLinesForTesting&) = delete;

  // Returns a copy, so the caller can read it while other threads go on logging.
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> hold(lock_);
    return lines_;
  }
  // Matches a whole line, not a part of one.
  bool Contains(const std::string& line) {
    std::lock_guard<std::mutex> hold(lock_);
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
  }

 private:
  std::mutex lock_;
  std::vector<std::string> lines_;
};

}  // namespace browser_updater

#endif  // BRANDING_UPDATER_SCOPED_LOG_LINES_FOR_TESTING_H_
