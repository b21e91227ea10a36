// Named on/off switches with a built-in default, overridable in tests.
#ifndef PLATFORM_BASE_FEATURE_LIST_H_
#define PLATFORM_BASE_FEATURE_LIST_H_

#include <optional>
#include <string>

namespace base {

enum FeatureState {
  FEATURE_DISABLED_BY_DEFAULT,
  FEATURE_ENABLED_BY_DEFAULT,
};

// Define as a constant at namespace scope; features are told apart by name.
struct Feature {
  const char* const name;
  const FeatureState default_state;
};

class FeatureList {
 public:
  // The feature's state: an override when one is set, its default otherwise. Thread-safe.
  static bool IsEnabled(const Feature& feature);
};

// Forces one feature on or off while it lives; nests, restoring the previous state.
class ScopedFeatureOverrideForTesting {
 public:
  ScopedFeatureOverrideForTesting(const Feature& feature, bool enabled);
  ~ScopedFeatureOverrideForTesting();
  ScopedFeatureOverrideForTesting(const ScopedFeatureOverrideForTesting&) = delete;
  ScopedFeatureOverrideForTesting& operator=(const ScopedFeatureOverrideForTesting&) = delete;

 private:
  std::string name_;
  std::optional<bool> previous_;
};

}  // namespace base

#endif  // PLATFORM_BASE_FEATURE_LIST_H_
