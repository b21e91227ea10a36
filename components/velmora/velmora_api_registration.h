// The `velmora` API's rows in the platform's tables: the function registry, the API and
// permission features, the API permission registry and the generated schema table.
#ifndef COMPONENTS_VELMORA_VELMORA_API_REGISTRATION_H_
#define COMPONENTS_VELMORA_VELMORA_API_REGISTRATION_H_

#include "platform/extensions/permissions_info.h"

namespace extensions {
class FeatureProvider;
}

inline constexpr char kVelmoraApiName[] = "velmora";
inline constexpr auto kVelmoraPermissionId = static_cast<extensions::mojom::APIPermissionID>(259);

// The namespace's schema: compact JSON, 507 bytes. Script bindings build `velmora` from it.
inline constexpr char kVelmoraApiSchema[] =
    R"({"namespace":"velmora","events":[{"name":"onChanged","type":"function","parameters":)"
    R"([{"name":"key","type":"string"}]}],"functions":[{"name":"get","type":"function",)"
    R"("parameters":[{"name":"key","type":"string"},{"name":"callback","type":"function",)"
    R"("parameters":[{"name":"data","type":"object","properties":{"key":{"type":"string"},)"
    R"("value":{"type":"string"}}}]}]},{"name":"set","type":"function","parameters":[{"name":)"
    R"("data","type":"object","properties":{"key":{"type":"string"},"value":{"type":)"
    R"("string"}}}]}]})";
static_assert(sizeof(kVelmoraApiSchema) - 1 == 507);

// The API feature "velmora": privileged pages of extensions holding the permission, and the New
// Tab page at chrome://new-tab-page/* and chrome://newtab/.
void AddVelmoraApiFeatures(extensions::FeatureProvider* provider);
// The permission feature "velmora": extensions, legacy packaged apps and platform apps.
void AddVelmoraPermissionFeatures(extensions::FeatureProvider* provider);

// Adds every row above to the process's tables. The composition root calls it once at start-up,
// on the UI thread, before any call reaches the API; later calls do nothing.
void RegisterVelmoraExtensionApi();

#endif  // COMPONENTS_VELMORA_VELMORA_API_REGISTRATION_H_
