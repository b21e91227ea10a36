/*
 * Enters the API into the platform's process-wide tables under one shared name, so that calls can
 * be dispatched, checked for availability and bound to script. The API feature decides which
 * contexts and addresses may use it, while the permission feature decides which package types may
 * hold the permission that its extension half depends on. Everything is added inside a single
 * call_once.
 */
#include "components/velmora/velmora_api_registration.h"

#include <memory>
#include <mutex>
#include <vector>

#include "components/velmora/velmora_api.h"
#include "platform/extensions/extension_function_registry.h"
#include "platform/extensions/feature_provider.h"
#include "platform/extensions/generated_schemas.h"
#include "platform/extensions/simple_feature.h"

using extensions::mojom::ContextType;

void AddVelmoraApiFeatures(extensions::FeatureProvider* provider) {
  auto extension_pages = std::make_unique<extensions::SimpleFeature>();
  extension_pages->set_name(kVelmoraApiName);
  extension_pages->set_channel(version_info::Channel::STABLE);
  extension_pages->set_contexts({ContextType::kPrivilegedExtension});
  // Ties this half to the permission: a privileged page passes only if its extension actually
  // holds it.
  extension_pages->set_dependencies({"permission:velmora"});

  auto new_tab_page = std::make_unique<extensions::SimpleFeature>();
  new_tab_page->set_name(kVelmoraApiName);
  new_tab_page->set_channel(version_info::Channel::STABLE);
  new_tab_page->set_contexts({ContextType::kWebUi});
  new_tab_page->set_matches({"chrome://new-tab-page/*", "chrome://newtab/"});

  std::vector<std::unique_ptr<extensions::Feature>> parts;
  parts.push_back(std::move(extension_pages));
  parts.push_back(std::move(new_tab_page));
  // A complex feature is available when one of its parts is available as a whole. Conditions are
  // not mixed across parts, so the New Tab page needs no permission and an extension page needs no
  // matching address.
  auto feature = std::make_unique<extensions::ComplexFeature>(std::move(parts));
  feature->set_name(kVelmoraApiName);
  provider->AddFeature(kVelmoraApiName, std::move(feature));
}

void AddVelmoraPermissionFeatures(extensions::FeatureProvider* provider) {
  auto feature = std::make_unique<extensions::PermissionFeature>();
  feature->set_name(kVelmoraApiName);
  feature->set_channel(version_info::Channel::STABLE);
  // Package types outside this list, such as hosted apps and themes, do not get the permission
  // even when their manifest asks for it.
  feature->set_extension_types({extensions::Manifest::TYPE_EXTENSION,
                                extensions::Manifest::TYPE_LEGACY_PACKAGED_APP,
                                extensions::Manifest::TYPE_PLATFORM_APP});
  provider->AddFeature(kVelmoraApiName, std::move(feature));
}

void RegisterVelmoraExtensionApi() {
  static std::once_flag once;
  // A concurrent second caller waits until the first has filled the tables, then returns without
  // adding anything.
  std::call_once(once, [] {
    auto& functions = ExtensionFunctionRegistry::GetInstance();
    functions.RegisterFunction(
        {&CreateVelmoraGetFunction, kVelmoraGetFunctionName, kVelmoraGetHistogramValue});
    functions.RegisterFunction(
        {&CreateVelmoraSetFunction, kVelmoraSetFunctionName, kVelmoraSetHistogramValue});

    AddVelmoraApiFeatures(extensions::FeatureProvider::GetAPIFeatures());
    AddVelmoraPermissionFeatures(extensions::FeatureProvider::GetPermissionFeatures());

    // The flag keeps the permission out of the optional ones: a manifest that lists it there gets
    // a warning and not the permission.
    static constexpr extensions::APIPermissionInfo::InitInfo kPermissions[] = {
        {kVelmoraPermissionId, kVelmoraApiName,
         extensions::APIPermissionInfo::kFlagCannotBeOptional},
    };
    extensions::PermissionsInfo::GetInstance()->RegisterPermissions(kPermissions);

    extensions::api::GeneratedSchemas::Register(kVelmoraApiName, kVelmoraApiSchema);
  });
}
