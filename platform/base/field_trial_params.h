// Parameters that the field trial of a feature hands to the code behind it.
#ifndef PLATFORM_BASE_FIELD_TRIAL_PARAMS_H_
#define PLATFORM_BASE_FIELD_TRIAL_PARAMS_H_

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/base/feature_list.h"

namespace base {

// The parameter `name` of the trial behind `feature`; empty when the feature is disabled or the
// trial gives no such parameter. Thread-safe.
std::string GetFieldTrialParamValueByFeature(const Feature& feature, std::string_view name);

// The parameter read as "true" or "false"; `default_value` when it is absent or anything else.
bool GetFieldTrialParamByFeatureAsBool(const Feature& feature,
                                       std::string_view name,
                                       bool default_value);

// Gives the trial behind `feature` these parameters while it lives; nests, restoring the previous
// ones.
class ScopedFieldTrialParamsForTesting {
 public:
  ScopedFieldTrialParamsForTesting(const Feature& feature,
                                   std::map<std::string, std::string> params);
  ~ScopedFieldTrialParamsForTesting();
  ScopedFieldTrialParamsForTesting(const ScopedFieldTrialParamsForTesting&) = delete;
  ScopedFieldTrialParamsForTesting& operator=(const ScopedFieldTrialParamsForTesting&) = delete;

 private:
  std::string name_;
  std::optional<std::map<std::string, std::string>> previous_;
};

}  // namespace base

#endif  // PLATFORM_BASE_FIELD_TRIAL_PARAMS_H_
