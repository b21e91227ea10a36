// Collects the log lines of the updater's code in a test.
#ifndef CHROME_UPDATER_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
#define CHROME_UPDATER_SCOPED_LOG_CAPTURE_FOR_TESTING_H_

#include "platform/base/scoped_log_capture_for_testing.h"

namespace updater {

using ScopedLogCaptureForTesting = logging::ScopedLogCaptureForTesting;

}  // namespace updater

#endif  // CHROME_UPDATER_SCOPED_LOG_CAPTURE_FOR_TESTING_H_
