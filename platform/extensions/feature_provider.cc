/*
 * Holds two process-wide feature tables, one for APIs and one for permissions, and answers lookups
 * by name. GetFeatureDependency picks a table by the prefix of a dependency and searches it for
 * the rest. IsApiAvailable tries the full API name, then ever shorter enclosing names, and lets
 * the first feature found decide.
 */
#include "platform/extensions/feature_provider.h"

#include "platform/base/logging.h"

namespace extensions {

FeatureProvider* FeatureProvider::GetAPIFeatures() {
  static FeatureProvider* const provider = new FeatureProvider();
  return provider;
}

FeatureProvider* FeatureProvider::GetPermissionFeatures() {
  static FeatureProvider* const provider = new FeatureProvider();
  return provider;
}

FeatureProvider* FeatureProvider::GetByName(std::string_view name) {
  if (name == "api")
    return GetAPIFeatures();
  if (name == "permission")
    return GetPermissionFeatures();
  return nullptr;
}

const Feature* FeatureProvider::GetFeatureDependency(std::string_view dependency) {
  // Splits at the first colon: "api:velmora" looks up "velmora" in the API table, and later colons
  // stay in the feature name.
  const size_t colon = dependency.find(':');
  if (colon == std::string_view::npos)
    return nullptr;
  const FeatureProvider* provider = GetByName(dependency.substr(0, colon));
  return provider ? provider->GetFeature(dependency.substr(colon + 1)) : nullptr;
}

bool FeatureProvider::AddFeature(std::string_view name, std::unique_ptr<Feature> feature) {
  if (!feature || name.empty())
    return false;
  // Checked before the move below, so that a taken name leaves the existing feature in place.
  if (features_.find(name) != features_.end()) {
    LOG(ERROR) << "Feature '" << name << "' is already defined";
    return false;
  }
  features_.emplace(std::string(name), std::move(feature));
  return true;
}

const Feature* FeatureProvider::GetFeature(std::string_view name) const {
  const auto it = features_.find(name);
  return it == features_.end() ? nullptr : it->second.get();
}

Feature::Availability IsApiAvailable(std::string_view full_name,
                                     const Extension* extension,
                                     mojom::ContextType context,
                                     const GURL& url) {
  std::string_view name = full_name;
  while (!name.empty()) {
    // The nearest feature's answer is final even when it is a refusal; broader names are not
    // asked.
    if (const Feature* feature = FeatureProvider::GetAPIFeatures()->GetFeature(name))
      return feature->IsAvailableToContext(extension, context, url);
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
      break;
    // "velmora.get" becomes "velmora"; once no dot is left, the loop ends in NOT_PRESENT.
    name = name.substr(0, dot);
  }
  return Feature::Availability(Feature::NOT_PRESENT,
                               "'" + std::string(full_name) + "' is not a known API.");
}

}  // namespace extensions
