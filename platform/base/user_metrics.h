// User actions as the platform's code records them. They stay in this process: nothing is stored or
// uploaded.
#ifndef PLATFORM_BASE_USER_METRICS_H_
#define PLATFORM_BASE_USER_METRICS_H_

#include <string_view>

#include "platform/base/histograms.h"

namespace base {

// Counts one occurrence of the named action. Thread-safe.
void RecordAction(std::string_view action);

// The actions recorded since it was made.
class UserActionTester {
 public:
  int GetActionCount(std::string_view action) const;

 private:
  HistogramTester samples_;
};

}  // namespace base

#endif  // PLATFORM_BASE_USER_METRICS_H_
