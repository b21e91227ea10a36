/*
 * Answers whether a feature is on from a process-wide table of overrides, falling back to the
 * feature's own default. Each test override saves what the table held for its name and puts it
 * back on destruction, so nested overrides must end in reverse order.
 */
#include "platform/base/feature_list.h"

#include <map>
#include <mutex>

namespace base {
namespace {

std::mutex& Lock() {
  static std::mutex lock;
  return lock;
}

std::map<std::string, bool>& Overrides() {  // Guarded by Lock().
  static std::map<std::string, bool> overrides;
  return overrides;
}

}  // namespace

bool FeatureList::IsEnabled(const Feature& feature) {
  std::lock_guard<std::mutex> hold(Lock());
  auto it = Overrides().find(feature.name);
  if (it != Overrides().end())
    return it->second;
  return feature.default_state == FEATURE_ENABLED_BY_DEFAULT;
}

ScopedFeatureOverrideForTesting::ScopedFeatureOverrideForTesting(const Feature& feature,
                                                                 bool enabled)
    : name_(feature.name) {
  std::lock_guard<std::mutex> hold(Lock());
  // previous_ stays empty when no override existed, which tells the destructor to erase the entry.
  auto it = Overrides().find(name_);
  if (it != Overrides().end())
    previous_ = it->second;
  Overrides()[name_] = enabled;
}

ScopedFeatureOverrideForTesting::~ScopedFeatureOverrideForTesting() {
  std::lock_guard<std::mutex> hold(Lock());
  if (previous_)
    Overrides()[name_] = *previous_;
  else
    Overrides().erase(name_);
}

}  // namespace base
