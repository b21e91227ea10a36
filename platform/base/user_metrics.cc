#include "platform/base/user_metrics.h"

#include <string>

namespace base {
namespace {

// Actions are kept as one-bucket samples beside the histograms, under a prefix no histogram uses.
constexpr char kActionPrefix[] = "UserAction:";

std::string SampleName(std::string_view action) {
  return kActionPrefix + std::string(action);
}

}  // namespace

void RecordAction(std::string_view action) {
  UmaHistogramEnumeration(SampleName(action), 0);
}

int UserActionTester::GetActionCount(std::string_view action) const {
  return samples_.GetBucketCount(SampleName(action), 0);
}

}  // namespace base
