/*
 * Collects a message in a temporary's stream and emits it from the destructor, when the logging
 * statement ends. The handler sees it first; standard error gets it unless the handler returned
 * true. A mutex guards the handler, while the verbose level is an atomic that VLOG reads before
 * building a message.
 */
#include "platform/base/logging.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>

namespace logging {
namespace {

std::mutex& HandlerLock() {
  static std::mutex lock;
  return lock;
}

LogMessageHandler& Handler() {
  static LogMessageHandler handler;
  return handler;
}

std::atomic<int> g_verbose_level{0};

const char* SeverityName(LogSeverity severity) {
  switch (severity) {
    case LOGGING_VERBOSE:
      return "VERBOSE";
    case LOGGING_INFO:
      return "INFO";
    case LOGGING_WARNING:
      return "WARNING";
    case LOGGING_ERROR:
      return "ERROR";
    case LOGGING_FATAL:
      return "FATAL";
  }
  return "UNKNOWN";
}

}  // namespace

void SetLogMessageHandler(LogMessageHandler handler) {
  std::lock_guard<std::mutex> hold(HandlerLock());
  Handler() = std::move(handler);
}

void SetVerboseLevel(int level) {
  g_verbose_level.store(level);
}
int GetVerboseLevel() {
  return g_verbose_level.load();
}

LogMessage::LogMessage(const char* file, int line, LogSeverity severity, int verbose_level)
    : file_(file), line_(line), severity_(severity), verbose_level_(verbose_level) {}

LogMessage::~LogMessage() {
  const std::string text = stream_.str();
  bool handled = false;
  {
    // Held during the call, so a handler must not log or replace the handler itself: the mutex is
    // not recursive.
    std::lock_guard<std::mutex> hold(HandlerLock());
    if (Handler())
      handled = Handler()(severity_, verbose_level_, text);
  }
  if (!handled) {
    const char* base = std::strrchr(file_, '/');
    std::cerr << '[' << SeverityName(severity_) << ':' << (base ? base + 1 : file_) << '(' << line_
              << ")] " << text << std::endl;
  }
  // Reached even when the handler swallowed the message, so a FATAL message always ends the
  // process.
  if (severity_ == LOGGING_FATAL)
    std::abort();
}

}  // namespace logging
