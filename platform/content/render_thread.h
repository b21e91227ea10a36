// The renderer process's start-up, as far as it registers schemes with the security policy.
#ifndef PLATFORM_CONTENT_RENDER_THREAD_H_
#define PLATFORM_CONTENT_RENDER_THREAD_H_

#include "platform/base/feature_list.h"

namespace content {

// Off by default; each gives the chrome scheme one more registration.
inline constexpr base::Feature kEnableServiceWorkersForChromeScheme{
    "EnableServiceWorkersForChromeScheme", base::FEATURE_DISABLED_BY_DEFAULT};
inline constexpr base::Feature kWebUICodeCache{"WebUICodeCache", base::FEATURE_DISABLED_BY_DEFAULT};

// The embedder's registrations, run at the head of the internal-scheme block, right before those
// of chrome. Null runs nothing.
void SetInternalSchemeRegistrationHook(void (*hook)());

// RenderThreadImpl::Init's scheme block: the hook, then chrome, chrome-untrusted, devtools,
// view-source, chrome-error and googlechrome.
void RegisterRendererSchemes();

}  // namespace content

#endif  // PLATFORM_CONTENT_RENDER_THREAD_H_
