// FeatureProvider: the process's tables of API and permission features, filled at start-up by
// the registration steps and read on the UI thread.
#ifndef PLATFORM_EXTENSIONS_FEATURE_PROVIDER_H_
#define PLATFORM_EXTENSIONS_FEATURE_PROVIDER_H_

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/extensions/feature.h"

namespace extensions {

class FeatureProvider {
 public:
  FeatureProvider() = default;
  FeatureProvider(const FeatureProvider&) = delete;
  FeatureProvider& operator=(const FeatureProvider&) = delete;

  // The process-wide providers (never destroyed).
  static FeatureProvider* GetAPIFeatures();
  static FeatureProvider* GetPermissionFeatures();
  // "api" or "permission"; null for any other name.
  static FeatureProvider* GetByName(std::string_view name);

  // Resolves a dependency written "api:<name>" or "permission:<name>"; null when unknown.
  static const Feature* GetFeatureDependency(std::string_view dependency);

  // Adds `feature` under `name`. False (and `feature` dropped) when the name is taken.
  bool AddFeature(std::string_view name, std::unique_ptr<Feature> feature);
  // Null when no feature has that name.
  const Feature* GetFeature(std::string_view name) const;

 private:
  std::map<std::string, std::unique_ptr<Feature>, std::less<>> features_;
};

// Availability of an API member by its full name ("velmora.get"): the feature of that name, or
// else of the nearest enclosing name ("velmora"). NOT_PRESENT when none is known.
Feature::Availability IsApiAvailable(std::string_view full_name,
                                     const Extension* extension,
                                     mojom::ContextType context,
                                     const GURL& url);

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_FEATURE_PROVIDER_H_
