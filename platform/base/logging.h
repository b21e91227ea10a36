// Minimal logging in the platform's style: LOG(ERROR) << "text"; VLOG(1) << "text".
#ifndef PLATFORM_BASE_LOGGING_H_
#define PLATFORM_BASE_LOGGING_H_

#include <functional>
#include <sstream>
#include <string>

namespace logging {

enum LogSeverity {
  LOGGING_VERBOSE = -1,
  LOGGING_INFO = 0,
  LOGGING_WARNING = 1,
  LOGGING_ERROR = 2,
  LOGGING_FATAL = 3
};

// Receives every emitted message (severity, verbose level for VLOG or 0, the text without prefix).
// Returning true swallows the message; false lets it reach standard error too.
using LogMessageHandler =
    std::function<bool(LogSeverity severity, int verbose_level, const std::string&)>;

// Replaces the process-wide handler; an empty function restores the default (standard error only).
void SetLogMessageHandler(LogMessageHandler handler);

// Messages of VLOG(n) are emitted only for n <= this level (default 0, so VLOG(1) is off).
void SetVerboseLevel(int level);
int GetVerboseLevel();

class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity, int verbose_level = 0);
  ~LogMessage();  // Emits; aborts after a FATAL message.
  LogMessage(const LogMessage&) = delete;
  LogMessage& operator=(const LogMessage&) = delete;
  std::ostream& stream() { return stream_; }

 private:
  const char* file_;
  int line_;
  LogSeverity severity_;
  int verbose_level_;
  std::ostringstream stream_;
};

// Swallows the stream of a disabled message.
struct LogMessageVoidify {
  void operator&(std::ostream&) {}
};

}  // namespace logging

#define LOG(severity) \
  ::logging::LogMessage(__FILE__, __LINE__, ::logging::LOGGING_##severity).stream()
#define VLOG(level)                                                                        \
  (level) > ::logging::GetVerboseLevel()                                                   \
      ? (void)0                                                                            \
      : ::logging::LogMessageVoidify() &                                                   \
            ::logging::LogMessage(__FILE__, __LINE__, ::logging::LOGGING_VERBOSE, (level)) \
                .stream()

#endif  // PLATFORM_BASE_LOGGING_H_
