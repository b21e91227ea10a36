/*
 * Keeps a process-wide table of parameter maps keyed by feature name and reads single values from
 * it, giving an empty string for whatever is missing. A read asks FeatureList first, so a disabled
 * feature yields nothing even when parameters are stored. The scoped test class swaps in a whole
 * map and puts the former one back on destruction.
 */
#include "platform/base/field_trial_params.h"

#include <mutex>

namespace base {
namespace {

using Params = std::map<std::string, std::string>;

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, Params>& TrialParams() {  // Guarded by Lock().
  static std::map<std::string, Params> params;
  return params;
}

}  // namespace

std::string GetFieldTrialParamValueByFeature(const Feature& feature, std::string_view name) {
  if (!FeatureList::IsEnabled(feature))
    return std::string();
  std::lock_guard<std::mutex> hold(Lock());
  auto trial = TrialParams().find(feature.name);
  if (trial == TrialParams().end())
    return std::string();
  auto it = trial->second.find(std::string(name));
  return it == trial->second.end() ? std::string() : it->second;
}

bool GetFieldTrialParamByFeatureAsBool(const Feature& feature,
                                       std::string_view name,
                                       bool default_value) {
  const std::string value = GetFieldTrialParamValueByFeature(feature, name);
  // The match is exact, so "TRUE" or "1" gives default_value.
  if (value == "true")
    return true;
  if (value == "false")
    return false;
  return default_value;
}

ScopedFieldTrialParamsForTesting::ScopedFieldTrialParamsForTesting(const Feature& feature,
                                                                   Params params)
    : name_(feature.name) {
  std::lock_guard<std::mutex> hold(Lock());
  auto it = TrialParams().find(name_);
  // The old map can be moved out because the next statement overwrites that entry; the new set
  // replaces the old one and is not merged with it.
  if (it != TrialParams().end())
    previous_ = std::move(it->second);
  TrialParams()[name_] = std::move(params);
}

ScopedFieldTrialParamsForTesting::~ScopedFieldTrialParamsForTesting() {
  std::lock_guard<std::mutex> hold(Lock());
  if (previous_)
    TrialParams()[name_] = std::move(*previous_);
  else
    TrialParams().erase(name_);
}

}  // namespace base
