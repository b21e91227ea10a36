// SimpleFeature: one set of rules; ComplexFeature: available where any of its parts is.
#ifndef PLATFORM_EXTENSIONS_SIMPLE_FEATURE_H_
#define PLATFORM_EXTENSIONS_SIMPLE_FEATURE_H_

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/extensions/feature.h"
#include "platform/extensions/url_pattern.h"

namespace extensions {

// Every rule left unset allows everything. Rules are checked in this order: extension type,
// channel, context, URL match, then each dependency.
class SimpleFeature : public Feature {
 public:
  SimpleFeature() = default;

  void set_channel(version_info::Channel channel) { channel_ = channel; }
  // Contexts in which the feature exists.
  void set_contexts(std::initializer_list<mojom::ContextType> contexts) { contexts_ = contexts; }
  // Further features that must be available too, written "api:<name>" or "permission:<name>";
  // a dependency that names no known feature makes this feature unavailable.
  void set_dependencies(std::initializer_list<const char*> dependencies);
  // Package types that may use the feature.
  void set_extension_types(std::initializer_list<Manifest::Type> types) {
    extension_types_ = types;
  }
  // URLs at which the feature exists. False (and the pattern left out, so it matches nothing)
  // when a pattern is malformed.
  bool set_matches(std::initializer_list<const char*> patterns);

  Availability IsAvailableToManifest(Manifest::Type type) const override;
  Availability IsAvailableToContext(const Extension* extension,
                                    mojom::ContextType context,
                                    const GURL& url) const override;

 protected:
  Availability Available() const { return Availability(IS_AVAILABLE, std::string()); }

 private:
  Availability CheckType(Manifest::Type type) const;
  Availability CheckChannel() const;

  std::optional<version_info::Channel> channel_;
  std::vector<mojom::ContextType> contexts_;
  std::vector<std::string> dependencies_;
  std::vector<Manifest::Type> extension_types_;
  URLPatternSet matches_;
  bool has_matches_ = false;
};

// A permission's feature: on top of the rules of SimpleFeature, a context has it only when its
// extension holds the permission of the same name.
class PermissionFeature : public SimpleFeature {
 public:
  Availability IsAvailableToContext(const Extension* extension,
                                    mojom::ContextType context,
                                    const GURL& url) const override;
};

// Available where at least one of its features is; otherwise it answers what the first one
// answered.
class ComplexFeature : public Feature {
 public:
  // `features` must not be empty.
  explicit ComplexFeature(std::vector<std::unique_ptr<Feature>> features);

  Availability IsAvailableToManifest(Manifest::Type type) const override;
  Availability IsAvailableToContext(const Extension* extension,
                                    mojom::ContextType context,
                                    const GURL& url) const override;

 private:
  std::vector<std::unique_ptr<Feature>> features_;
};

}  // namespace extensions

#endif  // PLATFORM_EXTENSIONS_SIMPLE_FEATURE_H_
