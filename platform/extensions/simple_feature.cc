/*
 * Decides whether a feature is available to a manifest or to a running context, and puts a refusal
 * into words. SimpleFeature tests its own rules first and then asks its dependencies the same
 * question through FeatureProvider, so one query can recurse through several features.
 * PermissionFeature adds a test of the extension's permissions, and ComplexFeature picks among
 * alternative parts. A dependency's refusal is passed up unchanged, so the message may name
 * another feature than the one asked about.
 */
#include "platform/extensions/simple_feature.h"

#include <algorithm>
#include <functional>

#include "platform/base/logging.h"
#include "platform/extensions/extension.h"
#include "platform/extensions/feature_provider.h"

namespace extensions {
namespace {

// The release channel of this build.
constexpr version_info::Channel kCurrentChannel = version_info::Channel::STABLE;

// "a", "a and b", "a, b, and c".
std::string JoinForMessage(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    // The separator goes in front of item i, so i + 1 == size marks the last item. With three
    // items, i = 1 takes ", " and i = 2 takes ", and "; with two, the single join is " and "
    // without a comma.
    if (i > 0)
      out += items.size() == 2 ? " and " : (i + 1 == items.size() ? ", and " : ", ");
    out += items[i];
  }
  return out;
}

using Check = std::function<Feature::Availability(const Feature& feature)>;

// Runs `check` on each of `feature`'s dependencies in turn: the first one that is unknown or not
// available decides.
Feature::Availability CheckDependencies(const Feature& feature,
                                        const std::vector<std::string>& dependencies,
                                        const Check& check) {
  for (const std::string& dependency : dependencies) {
    // Names are resolved at each query, not when the rule is set, so a dependency may be
    // registered after the feature that needs it.
    const Feature* resolved = FeatureProvider::GetFeatureDependency(dependency);
    if (!resolved) {
      return Feature::Availability(Feature::NOT_PRESENT, "'" + feature.name() + "' depends on '" +
                                                             dependency + "', which is unknown.");
    }
    Feature::Availability result = check(*resolved);
    if (!result.is_available())
      return result;
  }
  return Feature::Availability(Feature::IS_AVAILABLE, std::string());
}

// The first available answer of `check` on `features`, else the first answer.
Feature::Availability FirstAvailable(const std::vector<std::unique_ptr<Feature>>& features,
                                     const Check& check) {
  std::optional<Feature::Availability> first;
  for (const auto& feature : features) {
    Feature::Availability result = check(*feature);
    if (result.is_available())
      return result;
    // Later refusals find the optional already filled, which keeps the answer of the first part.
    if (!first)
      first = std::move(result);
  }
  // Needs at least one element in `features`; the constructor of ComplexFeature rejects an empty
  // list for this reason.
  return *first;
}

}  // namespace

void SimpleFeature::set_dependencies(std::initializer_list<const char*> dependencies) {
  dependencies_.assign(dependencies.begin(), dependencies.end());
}

bool SimpleFeature::set_matches(std::initializer_list<const char*> patterns) {
  matches_ = URLPatternSet();
  // Set even if no pattern parses. The URL rule then stays in force with an empty set and refuses
  // all URLs, where an unset flag would lift the rule.
  has_matches_ = true;
  bool all_parsed = true;
  for (const char* text : patterns) {
    std::optional<URLPattern> pattern = URLPattern::Parse(text);
    if (!pattern) {
      LOG(ERROR) << "Feature '" << name() << "' has a malformed URL pattern: " << text;
      all_parsed = false;
      continue;
    }
    matches_.AddPattern(std::move(*pattern));
  }
  return all_parsed;
}

Feature::Availability SimpleFeature::CheckType(Manifest::Type type) const {
  if (extension_types_.empty() ||
      std::find(extension_types_.begin(), extension_types_.end(), type) != extension_types_.end()) {
    return Available();
  }
  std::vector<std::string> allowed;
  for (Manifest::Type allowed_type : extension_types_)
    allowed.push_back(std::string(Manifest::TypeDisplayName(allowed_type)) + "s");
  return Availability(INVALID_TYPE, "'" + name() + "' is only allowed for " +
                                        JoinForMessage(allowed) + ", but this is a " +
                                        std::string(Manifest::TypeDisplayName(type)) + ".");
}

Feature::Availability SimpleFeature::CheckChannel() const {
  // The order of the enum carries the rule: the running channel must compare no higher than the
  // required one. A STABLE requirement passes by equality, while BETA compares below STABLE and is
  // refused here.
  if (!channel_ || kCurrentChannel <= *channel_)
    return Available();
  return Availability(
      UNSUPPORTED_CHANNEL,
      "'" + name() + "' requires " + std::string(version_info::GetChannelString(*channel_)) +
          " channel or newer, but this is the " +
          std::string(version_info::GetChannelString(kCurrentChannel)) + " channel.");
}

// Contexts and URL patterns are left out because a manifest query has neither a context nor a URL.
// PermissionFeature does not override this method, so its answer here does not depend on the
// permission being held.
Feature::Availability SimpleFeature::IsAvailableToManifest(Manifest::Type type) const {
  Availability result = CheckType(type);
  if (!result.is_available())
    return result;
  result = CheckChannel();
  if (!result.is_available())
    return result;
  return CheckDependencies(*this, dependencies_, [type](const Feature& dependency) {
    return dependency.IsAvailableToManifest(type);
  });
}

Feature::Availability SimpleFeature::IsAvailableToContext(const Extension* extension,
                                                          mojom::ContextType context,
                                                          const GURL& url) const {
  // Without an extension there is no package type to compare, so the type rule is skipped and the
  // remaining rules decide.
  if (extension) {
    Availability result = CheckType(extension->GetType());
    if (!result.is_available())
      return result;
  }
  Availability result = CheckChannel();
  if (!result.is_available())
    return result;
  if (!contexts_.empty() &&
      std::find(contexts_.begin(), contexts_.end(), context) == contexts_.end()) {
    std::vector<std::string> allowed;
    for (mojom::ContextType allowed_context : contexts_)
      allowed.push_back(std::string(mojom::ContextTypeDisplayName(allowed_context)) + "s");
    return Availability(INVALID_CONTEXT, "'" + name() + "' is only allowed to run in " +
                                             JoinForMessage(allowed) + ", but this is a " +
                                             std::string(mojom::ContextTypeDisplayName(context)) +
                                             ".");
  }
  // Tests the flag and not whether the set is empty, since an empty set after set_matches means
  // "nowhere". An invalid URL matches no pattern and is refused here too, hence
  // possibly_invalid_spec() in the message.
  if (has_matches_ && !matches_.MatchesURL(url)) {
    return Availability(INVALID_URL,
                        "'" + name() + "' is not allowed on " + url.possibly_invalid_spec() + ".");
  }
  // Capturing by reference is enough because CheckDependencies runs the lambda before it returns.
  // The call is virtual, so a dependency on a PermissionFeature also tests the permission.
  return CheckDependencies(*this, dependencies_, [&](const Feature& dependency) {
    return dependency.IsAvailableToContext(extension, context, url);
  });
}

Feature::Availability PermissionFeature::IsAvailableToContext(const Extension* extension,
                                                              mojom::ContextType context,
                                                              const GURL& url) const {
  // The inherited rules run first, so an extension of the wrong type gets INVALID_TYPE even if it
  // lists the permission; NOT_PRESENT for a missing permission comes after they all pass.
  Availability result = SimpleFeature::IsAvailableToContext(extension, context, url);
  if (!result.is_available())
    return result;
  if (!extension || !extension->HasAPIPermission(name()))
    return Availability(NOT_PRESENT, "'" + name() + "' requires the permission '" + name() + "'.");
  return Available();
}

ComplexFeature::ComplexFeature(std::vector<std::unique_ptr<Feature>> features)
    : features_(std::move(features)) {
  // Must look at the member: the parameter has been moved from by now.
  if (features_.empty())
    LOG(FATAL) << "A complex feature needs at least one feature";
}

Feature::Availability ComplexFeature::IsAvailableToManifest(Manifest::Type type) const {
  return FirstAvailable(features_,
                        [type](const Feature& part) { return part.IsAvailableToManifest(type); });
}

Feature::Availability ComplexFeature::IsAvailableToContext(const Extension* extension,
                                                           mojom::ContextType context,
                                                           const GURL& url) const {
  // A part has to pass as a whole. The context of one part is not combined with the URL patterns
  // of another.
  return FirstAvailable(features_, [&](const Feature& part) {
    return part.IsAvailableToContext(extension, context, url);
  });
}

}  // namespace extensions
