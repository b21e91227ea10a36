// The built-in component extensions `tavron` and `fendix`: their resource pack, the allowlist that
// admits them, their loading at the loader's default-extensions step, and the toolbar pins.
#ifndef BROWSER_ADDITIONS_COMPONENT_EXTENSIONS_H_
#define BROWSER_ADDITIONS_COMPONENT_EXTENSIONS_H_

#include <set>
#include <string>

#include "platform/base/command_line.h"
#include "platform/extensions/component_loader.h"
#include "platform/policy/extension_settings_policy.h"

namespace velmora {

inline constexpr char kTavronExtensionId[] = "kdhbopamfigenclphjaoeomlbcnkfhdi";
// Always pinned as well; the extension that bears it ships outside this product.
inline constexpr char kSecondPinnedExtensionId[] = "ophlcmjeanbkdgfipaeklomhbdcjgfna";
inline constexpr char kTavronRootFolder[] = "tavron";
inline constexpr char kFendixRootFolder[] = "fendix";

// Adds the pack's data resources and its rows to the component-extension resource table; runs once
// per process however often it is called.
void RegisterComponentExtensionResources();

// The loader's step that adds the default component extensions: the platform's own, then, unless
// "test-type" or "disable-component-extensions-with-background-pages" is given, `fendix` and then
// `tavron` (whether or not session components are skipped).
void AddBuiltInExtensions(extensions::ComponentLoader* loader,
                          const base::CommandLine& command_line,
                          bool skip_session_components);

// The component-extension allowlist: the platform's five manifest resources and the two built-in
// ones. Any other resource is refused with an error log line.
bool IsComponentExtensionAllowlisted(int manifest_resource_id);

// The ids that the policy force-pins ("toolbar_pin": "force_pinned") plus `tavron` and the second
// fixed id, sorted, each once.
std::set<std::string> ForcePinnedExtensionIds(const policy::ExtensionSettings& policy);

}  // namespace velmora

#endif  // BROWSER_ADDITIONS_COMPONENT_EXTENSIONS_H_
